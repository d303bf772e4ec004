// A whole text as a number, by std::from_chars: no blanks, no "+", nothing after the digits.
// Every reader of numbers in files and settings takes them apart here.
#pragma once

#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

namespace brenvolt {

// Nothing for anything else, an empty text and a number out of Number's range too.
template <class Number>
std::optional<Number> NumberIn(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Only the digits 0 to 9, at least one.
constexpr bool AllDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace brenvolt
