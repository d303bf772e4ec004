// A whole text as a number, as std::from_chars reads it: no blanks, no "+", nothing after the
// digits. Every reader of numbers in files and settings takes them apart here.
#pragma once

#include <charconv>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace brenvolt {

// Nothing for anything else, an empty text and a number out of Number's range too. Whole
// numbers are read by hand, as from_chars reads them (a '-' for signed types only): a day of
// the record's lines holds half a million of them.
template <class Number>
std::optional<Number> NumberIn(std::string_view text) {
    if constexpr (std::is_integral_v<Number> && !std::is_same_v<Number, bool>) {
        const bool negative = std::is_signed_v<Number> && !text.empty() && text.front() == '-';
        if (negative) text.remove_prefix(1);
        if (text.empty()) return std::nullopt;
        using Magnitude = std::make_unsigned_t<Number>;
        const Magnitude limit = static_cast<Magnitude>(std::numeric_limits<Number>::max()) +
                                static_cast<Magnitude>(negative ? 1 : 0);
        const Magnitude tenth = limit / 10;
        const Magnitude last = limit % 10;
        Magnitude magnitude = 0;
        for (const char c : text) {
            if (c < '0' || c > '9') return std::nullopt;
            const auto digit = static_cast<Magnitude>(c - '0');
            if (magnitude > tenth || (magnitude == tenth && digit > last)) return std::nullopt;
            magnitude = static_cast<Magnitude>(magnitude * 10 + digit);
        }
        return static_cast<Number>(negative ? static_cast<Magnitude>(0 - magnitude) : magnitude);
    } else {
        Number value{};
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
            return std::nullopt;
        }
        return value;
    }
}

// Only the digits 0 to 9, at least one.
constexpr bool AllDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace brenvolt
