// How the fuzzers make a file of any body bytes in each form the codec reads: the bytes as they
// are, behind a UTF-8 mark, behind a UTF-16 mark as raw units, or with each byte spread into a
// UTF-16 unit (text of ASCII and Latin-1 characters, with line feed units, that UTF-16 files
// rarely are when made of raw bytes).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class FileForm { Bytes, Utf8Mark, Utf16Raw, Utf16Spread };

// The form of the two low bits of a fuzz byte; bit 2 picks big-endian UTF-16.
inline FileForm FormOf(std::uint8_t bits) {
    return static_cast<FileForm>(bits & 3);
}

inline std::string MarkedFile(FileForm form, std::string_view body, bool big) {
    switch (form) {
        case FileForm::Bytes:
            return std::string(body);
        case FileForm::Utf8Mark:
            return "\xEF\xBB\xBF" + std::string(body);
        case FileForm::Utf16Raw:
            return (big ? "\xFE\xFF" : "\xFF\xFE") + std::string(body);
        case FileForm::Utf16Spread:
            break;
    }
    std::string file = big ? "\xFE\xFF" : "\xFF\xFE";
    for (const char c : body) {
        file += big ? '\0' : c;
        file += big ? c : '\0';
    }
    return file;
}
