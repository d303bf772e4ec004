// Splitting a settings line into its fields.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace brenvolt {

inline constexpr char kFieldSeparator = '`';

// The fields of text between occurrences of separator, empty ones included: n separators give
// n + 1 fields. An empty text has no fields at all.
std::vector<std::string> SplitText(std::string_view text, char separator);

// The first few fields of a line as SplitText would give them, without copying the rest.
struct LeadingFields {
    std::array<std::string_view, 3> field;
    std::size_t count = 0;  // how many of the three exist
};
LeadingFields SplitLeadingFields(std::string_view text, char separator);

// A list's parts, split at ";" and at "；", a character at a time so that no byte inside a
// double-byte character counts; empty parts included.
std::vector<std::string_view> SplitAtSemicolons(std::string_view text);

// The text without the blanks and tabs around it.
std::string_view WithoutBlanksAround(std::string_view text);
// A list's items as SplitAtSemicolons gives them, blanks around them dropped, empty ones left
// out.
std::vector<std::string> ListItems(std::string_view text);

}  // namespace brenvolt
