// Text in the ANSI code page 936: a lead byte from 0x81 to 0xFE and the byte after it are one
// character, so that no byte inside a double-byte character is taken for a character of its own.
#pragma once

#include <cstddef>
#include <string_view>

namespace brenvolt {

// Where the character after the one at `at` begins; a lead byte at the very end is one.
constexpr std::size_t NextCharacter(std::string_view text, std::size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    return at + (byte >= 0x81 && byte <= 0xFE && at + 1 < text.size() ? 2 : 1);
}

}  // namespace brenvolt
