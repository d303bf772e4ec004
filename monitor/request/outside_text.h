// Text that came from outside the monitor (process names, event log entries, a robot's words, a
// page's status text) made safe to say: one line, and within a bound, cut between characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace brenvolt {

// Control characters (below 0x20 and 0x7F) as blanks: never a line of its own in the log.
std::string Blanked(std::string_view text);

// At most maxBytes of UTF-8 text, never cut inside a character.
std::string Utf8Prefix(std::string_view text, std::size_t maxBytes);

// text cut to at most characters characters of the ANSI code page 936 (a double-byte
// character is one), never between the two bytes of one.
std::string FirstCharacters(std::string_view text, std::size_t characters);

// A value from a settings file as a message shows it when it cannot be used: an address's user
// part (user:password@) left out, at most 120 characters of the ANSI code page, cut between
// characters, "…" where it was cut.
std::string ShownValue(std::string_view value);

}  // namespace brenvolt
