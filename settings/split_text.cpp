/*
 * Cuts settings text into pieces at a separator. SplitText and ListItems copy their pieces into
 * strings, while the other functions return views that are valid only as long as the text they
 * were given. ListItems takes the parts from SplitAtSemicolons, trims each through
 * WithoutBlanksAround and copies what is not empty.
 */
#include "settings/split_text.h"

#include "platform/ansi_text.h"

namespace brenvolt {

std::vector<std::string> SplitText(std::string_view text, char separator) {
    std::vector<std::string> fields;
    if (text.empty()) return fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            // The rest is the last field, empty when the text ends in a separator: split at a
            // comma, "a," gives "a" and "".
            fields.emplace_back(text.substr(start));
            return fields;
        }
        fields.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

LeadingFields SplitLeadingFields(std::string_view text, char separator) {
    LeadingFields result;
    if (text.empty()) return result;
    std::size_t start = 0;
    // Stops at the third field; whatever follows its separator is dropped, not joined to it.
    while (result.count < result.field.size()) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            result.field[result.count++] = text.substr(start);
            break;
        }
        result.field[result.count++] = text.substr(start, end - start);
        start = end + 1;
    }
    return result;
}

std::vector<std::string_view> SplitAtSemicolons(std::string_view text) {
    constexpr std::string_view kWideSemicolon = "；";
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t separator = 0;
        if (text[at] == ';') separator = 1;
        if (text.substr(at).starts_with(kWideSemicolon)) separator = kWideSemicolon.size();
        if (separator) {
            parts.push_back(text.substr(start, at - start));
            // Moves both positions past the separator, whatever its length in bytes.
            start = at += separator;
            continue;
        }
        at = NextCharacter(text, at);
    }
    // Runs for an empty text too, so there is at least one part, unlike SplitText's result.
    parts.push_back(text.substr(start));
    return parts;
}

std::string_view WithoutBlanksAround(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

std::vector<std::string> ListItems(std::string_view text) {
    std::vector<std::string> items;
    for (const std::string_view part : SplitAtSemicolons(text)) {
        if (const std::string_view item = WithoutBlanksAround(part); !item.empty()) {
            items.emplace_back(item);
        }
    }
    return items;
}

}  // namespace brenvolt
