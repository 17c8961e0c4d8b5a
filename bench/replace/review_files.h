// What the review benchmarks share: the listed files they work on, 10,000 files of 20 KB with
// 10 occurrences of "needle" each, 500 to a directory, written under dir/files, with their File
// Info List records; and the median of rounds and the line a figure is printed on.
#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "filelist/record.h"
#include "platform/paths.h"

namespace review_files {

constexpr int kFiles = 10000;

// 20 KB of lines with "needle" on 10 of them.
inline std::string Content(int n) {
    std::string text;
    const std::string line =
        "line of file " + std::to_string(n) + " with ordinary words in it, nothing more\n";
    for (int hit = 0; text.size() < 20 * 1024; ++hit) {
        text += line;
        if (hit % 30 == 15 && hit / 30 < 10) text += "here is a needle in the file\n";
    }
    return text;
}

inline std::vector<FoundFileRecord> Write(const std::filesystem::path& dir) {
    std::vector<FoundFileRecord> records;
    for (int n = 0; n < kFiles; ++n) {
        FoundFileRecord record;
        record.Directory = (dir / "files" / std::to_string(n / 500)).string();
        record.FileName = "f" + std::to_string(n) + ".txt";
        std::filesystem::create_directories(record.Directory);
        std::ofstream(JoinPath(record.Directory, record.FileName), std::ios::binary) << Content(n);
        records.push_back(record);
    }
    return records;
}

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// "what  value unit   aim aimText: met" (or MISSED when value is above aim).
inline void Figure(const char* what, double value, const char* unit, double aim,
                   const char* aimText) {
    std::printf("%-58s %8.3f %s   aim %s: %s\n", what, value, unit, aimText,
                value <= aim ? "met" : "MISSED");
}

}  // namespace review_files
