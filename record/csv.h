// The CSV of the record's files: comma-separated fields, a text field in quotes with its quotes
// doubled, lines ending in CR LF, a header line first. Damaged lines are the reader's to skip.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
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
// The same, a line at a time without holding them all; false when it cannot be read. take is
// called straight for each line: a day of lines a second apart is read so.
template <class Take>
bool ForEachLine(const std::string& path, Take&& take) {
    // A piece at a time: a line cut by a piece's end waits for the rest of it.
    std::string carried;
    const auto lineOf = [&](std::string_view line) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        take(line);
    };
    try {
        fs::ReadSharedFilePieces(path, [&](std::string_view piece) {
            std::size_t at = 0;
            for (std::size_t end; (end = piece.find('\n', at)) != std::string_view::npos;
                 at = end + 1) {
                if (carried.empty()) {
                    lineOf(piece.substr(at, end - at));
                } else {
                    carried.append(piece.substr(at, end - at));
                    lineOf(carried);
                    carried.clear();
                }
            }
            carried.append(piece.substr(at));
        });
    } catch (const FileError&) {
        return false;
    }
    if (!carried.empty()) lineOf(carried);
    return true;
}
// Appends the line and its CR LF, after the header line when the file is new. A link is refused.
// False when it could not be written.
bool AppendLine(const std::string& path, std::string_view header, const std::string& line);

// The entries of these files in their order: each line that parse reads; the others, but for a
// first line that isHeader, counted per file into damaged when given.
template <class Entry>
std::vector<Entry> ReadEntries(const std::vector<std::string>& files,
                               const std::function<std::optional<Entry>(std::string_view)>& parse,
                               const std::function<bool(std::string_view)>& isHeader,
                               DamagedFiles* damaged) {
    std::vector<Entry> entries;
    for (const std::string& file : files) {
        const std::vector<std::string> lines = ReadLines(file);
        std::size_t unread = 0;
        for (std::size_t at = 0; at < lines.size(); ++at) {
            if (auto entry = parse(lines[at])) {
                entries.push_back(std::move(*entry));
            } else if (!lines[at].empty() && !(at == 0 && isHeader(lines[at]))) {
                ++unread;
            }
        }
        if (damaged && unread > 0) damaged->push_back({file, unread});
    }
    return entries;
}

}  // namespace brenvolt::csv
