// The File Info List written out for other programs: CSV (RFC 4180) and JSON Lines, one
// record per found file, and the JSON object of a Line List entry. Names and texts are bytes;
// JSON carries bytes that are not UTF-8 as {"bytes": BASE64} in place of the string.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "filelist/record.h"
#include "platform/atomicfile.h"
#include "platform/intl.h"

// The header line of the CSV form, ending in CR LF: Filename,Size,Date,Time,Path.
std::string CsvHeader();
// One CSV record, ending in CR LF: the name, the size in bytes, the date and time as the list
// shows them and the whole directory; a field holding a comma, a quote, CR or LF is quoted,
// its quotes doubled.
std::string CsvRecord(const FoundFileRecord& record, const IntlSettings& intl);

// One JSON object, without a line end: name, directory, path (the full path), size in bytes,
// and modified, the last-write time in ISO 8601 local time with its offset from UTC.
std::string JsonRecord(const FoundFileRecord& record);
// One JSON object for a Line List entry, without a line end: line, column and length (the
// entry's item data, in bytes of the file) and text.
std::string JsonLineEntry(std::int64_t line, std::int64_t column, std::int64_t length,
                          std::string_view text);

// bytes as a JSON value: a string when they are valid UTF-8, else {"bytes":"BASE64"}.
std::string JsonText(std::string_view bytes);
// bytes in Base64 (RFC 4648, with padding).
std::string Base64(std::string_view bytes);

enum class ListFormat { Csv, JsonLines };

// The whole text of a list of found files: the CSV header and a record per file, or a JSON
// object a line, in the order given.
std::string FoundListText(ListFormat format, const std::vector<const FoundFileRecord*>& records,
                          const IntlSettings& intl);
// Save List As: that text written to path in one atomic replace, so that a failure or a crash
// leaves an existing file as it was (ReplaceFileAtomically).
ReplaceResult SaveFoundList(const std::string& path, ListFormat format,
                            const std::vector<const FoundFileRecord*>& records,
                            const IntlSettings& intl);
