/*
 * Makes outside text fit for one line by blanking control characters and cutting at character
 * boundaries. ShownValue combines these steps: it drops an address's user part, cuts, then blanks.
 */
#include "monitor/request/outside_text.h"

#include <algorithm>

#include "platform/ansi_text.h"

namespace brenvolt {

std::string Blanked(std::string_view text) {
    std::string line(text);
    for (char& c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) c = ' ';
    }
    return line;
}

std::string Utf8Prefix(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    // text[cut] is the first byte left out; while it continues a character, the cut moves back.
    // "aé" cut to 2 bytes gives "a".
    std::size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut));
}

std::string FirstCharacters(std::string_view text, std::size_t characters) {
    std::size_t at = 0;
    for (std::size_t counted = 0; at < text.size() && counted < characters; ++counted) {
        at = NextCharacter(text, at);
    }
    return std::string(text.substr(0, at));
}

std::string ShownValue(std::string_view value) {
    constexpr std::size_t kShownCharacters = 120;
    std::string text(value);
    if (const std::size_t scheme = text.find("://"); scheme != std::string::npos) {
        const std::size_t from = scheme + 3;
        const std::size_t authorityEnd = std::min(text.find_first_of("/?#", from), text.size());
        const std::size_t at = text.rfind('@', authorityEnd);
        // Done before the cut, which could otherwise remove the "@" and leave the user part
        // unrecognised.
        if (at != std::string::npos && at >= from) text.erase(from, at + 1 - from);
    }
    const std::string shown = FirstCharacters(text, kShownCharacters);
    // Lengths are compared after the user part is gone, so its removal alone adds no "…".
    return Blanked(shown) + (shown.size() < text.size() ? "…" : "");
}

}  // namespace brenvolt
