// Reading numbers and truth values from the texts of the settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace brenvolt {

// A whole number in the signed 32-bit range: optional leading spaces, an optional sign, then
// decimal digits or hexadecimal digits after "$", "x" or "0x". Nothing may follow the digits.
// At most eight significant hexadecimal digits, read as two's complement. Nothing on failure.
std::optional<std::int32_t> ParseInteger(std::string_view text);

// A check box value: a number (non-zero is checked), or "True" / "False" in any letter case.
// decimalSeparator is the user's. Nothing when the text is neither.
std::optional<bool> ParseTruthValue(std::string_view text, char decimalSeparator);

}  // namespace brenvolt
