// Names and paths in text shown to the user, their control characters escaped.
#include "platform/shownname.h"

#include "platform/textcodec.h"

namespace {

void AppendEscape(unsigned char byte, std::string& out) {
    static const char kHex[] = "0123456789abcdef";
    switch (byte) {
        case '\n':
            out += "\\n";
            return;
        case '\t':
            out += "\\t";
            return;
        case '\r':
            out += "\\r";
            return;
        default:
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
    }
}

bool IsControl(char32_t c) {
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F);
}

}  // namespace

std::string EscapeControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        const bool c1 = byte == 0xC2 && next >= 0x80 && next <= 0x9F;
        if (byte < 0x80 && IsControl(byte)) {
            AppendEscape(byte, out);
        } else if (c1) {
            AppendEscape(byte, out);
            AppendEscape(static_cast<unsigned char>(text[++i]), out);
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string DisplayName(std::string_view name) {
    if (IsValidUtf8(name)) return EscapeControls(name);
    // windows-1252 gives every byte a character; those it leaves controls are escaped.
    std::string out;
    out.reserve(name.size() * 2);
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        const char32_t cp = Windows1252Char(byte);
        if (IsControl(cp))
            AppendEscape(byte, out);
        else
            AppendChar(cp, TextEncoding::Utf8, out);
    }
    return out;
}
