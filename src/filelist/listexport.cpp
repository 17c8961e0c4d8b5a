// CSV and JSON Lines forms of found files and Line List entries.
#include "filelist/listexport.h"

#include <cstdio>

#include "filelist/listline.h"
#include "platform/filetime.h"
#include "platform/paths.h"
#include "platform/textcodec.h"

namespace {

std::string CsvField(std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(field);
    std::string quoted = "\"";
    for (const char c : field) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

// The characters of a valid UTF-8 text as a JSON string, the ones JSON does not allow escaped.
std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (u < 0x20 || u == 0x7F) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", u);
                    out += escape;
                } else {
                    out += c;
                }
        }
    }
    return out + '"';
}

}  // namespace

std::string CsvHeader() {
    return "Filename,Size,Date,Time,Path\r\n";
}

std::string CsvRecord(const FoundFileRecord& record, const IntlSettings& intl) {
    const DateTimeText when = ListDateTime(record, intl);
    return CsvField(record.FileName) + ',' + std::to_string(record.Size) + ',' +
           CsvField(when.Date) + ',' + CsvField(when.Time) + ',' + CsvField(record.Directory) +
           "\r\n";
}

std::string Base64(std::string_view bytes) {
    static constexpr char digits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 3; ++k)
            group = (group << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        for (std::size_t k = 0; k < 4; ++k)
            out += k <= n ? digits[(group >> (18 - 6 * k)) & 0x3F] : '=';
    }
    return out;
}

std::string JsonText(std::string_view bytes) {
    if (IsValidUtf8(bytes)) return JsonString(bytes);
    return "{\"bytes\":\"" + Base64(bytes) + "\"}";
}

std::string JsonRecord(const FoundFileRecord& record) {
    return "{\"name\":" + JsonText(record.FileName) +
           ",\"directory\":" + JsonText(record.Directory) +
           ",\"path\":" + JsonText(JoinPath(record.Directory, record.FileName)) +
           ",\"size\":" + std::to_string(record.Size) + ",\"modified\":\"" +
           LocalIsoTime(static_cast<std::time_t>(record.LastWrite)) + "\"}";
}

std::string JsonLineEntry(std::int64_t line, std::int64_t column, std::int64_t length,
                          std::string_view text) {
    return "{\"line\":" + std::to_string(line) + ",\"column\":" + std::to_string(column) +
           ",\"length\":" + std::to_string(length) + ",\"text\":" + JsonText(text) + "}";
}

std::string FoundListText(ListFormat format, const std::vector<const FoundFileRecord*>& records,
                          const IntlSettings& intl) {
    std::string text = format == ListFormat::Csv ? CsvHeader() : std::string();
    for (const FoundFileRecord* record : records)
        text += format == ListFormat::Csv ? CsvRecord(*record, intl) : JsonRecord(*record) + '\n';
    return text;
}

ReplaceResult SaveFoundList(const std::string& path, ListFormat format,
                            const std::vector<const FoundFileRecord*>& records,
                            const IntlSettings& intl) {
    return ReplaceFileAtomically(path, FoundListText(format, records, intl));
}
