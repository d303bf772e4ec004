// The CSV of the record's files: comma-separated fields, a text field in quotes with its quotes
// doubled, lines ending in CR LF, a header line first. Damaged lines are the reader's to skip.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/number_text.h"

namespace brenvolt {

// A file read as far as it was right.
struct DamagedFile {
    std::string file;
    std::size_t lines = 0;   // that could not be read
    bool keptWhole = false;  // one the monitor writes whole: its next write replaces it
    bool operator==(const DamagedFile&) const = default;
};
using DamagedFiles = std::vector<DamagedFile>;

}  // namespace brenvolt

namespace brenvolt::csv {

using ::brenvolt::NumberIn;

// The fields of a line as they stand, split at every comma.
std::vector<std::string_view> PlainFields(std::string_view line);
// The fields of a line whose fields may be quoted; nothing when a quote is left open.
std::optional<std::vector<std::string>> Fields(std::string_view line);

// The text on one line: line ends become blanks.
std::string OneLine(std::string text);
// A text field: on one line, in quotes, its quotes doubled.
std::string Quoted(const std::string& text);

// The lines of the file without their line ends, read while the monitor may go on appending;
// none when it cannot be read.
std::vector<std::string> ReadLines(const std::string& path);
// Appends the line and its CR LF, after the header line when the file is new. A link is refused.
// False when it could not be written.
bool AppendLine(const std::string& path, std::string_view header, const std::string& line);

}  // namespace brenvolt::csv
