/*
 * Splits CSV lines into fields, quotes text for them, and reads or appends whole lines of a file.
 * PlainFields copies nothing and is blind to quotes; Fields copies, and undoes the quoting that
 * Quoted applies.
 */
#include "record/csv.h"

#include <algorithm>

#include "platform/file_system.h"

namespace brenvolt::csv {

// The views point into line, whose text must outlive them. An empty line gives one empty field,
// and a comma at the end adds an empty last one.
std::vector<std::string_view> PlainFields(std::string_view line) {
    std::vector<std::string_view> fields;
    fields.reserve(10);  // a line of the record's files, with room for its last fields
    for (std::size_t start = 0;;) {
        const std::size_t comma = line.find(',', start);
        fields.push_back(
            line.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (comma == std::string_view::npos) return fields;
        start = comma + 1;
    }
}

std::optional<std::vector<std::string>> Fields(std::string_view line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // Tested before the closing quote, or a doubled quote would end the text early: "a
            // ""b"", c" is the one field a "b", c.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back().push_back('"');
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back().push_back(c);
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back().push_back(c);
        }
    }
    if (quoted) return std::nullopt;
    return fields;
}

std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    return text;
}

std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (char c : OneLine(text)) {
        if (c == '"') quoted.push_back('"');
        quoted.push_back(c);
    }
    return quoted + "\"";
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    // A read that fails part way drops the lines already taken.
    if (!ForEachLine(path, [&](std::string_view line) { lines.emplace_back(line); })) return {};
    return lines;
}

bool AppendLine(const std::string& path, std::string_view header, const std::string& line) {
    const std::string bytes = line + "\r\n";
    // Header and first line go in one append. A file that exists but is empty gets no header.
    return fs::AppendToFile(
        path, fs::FileExists(path) ? bytes : std::string(header) + "\r\n" + bytes, "");
}

}  // namespace brenvolt::csv
