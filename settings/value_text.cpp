/*
 * Reads whole numbers and truth values strictly: the entire text must fit the form, or the result
 * is nothing. ParseInteger takes off spaces and sign and leaves the digits to ParseHex or
 * ParseDecimal. ParseTruthValue tries the text as a number first and as a word second.
 */
#include "settings/value_text.h"

#include <cstddef>

#include "platform/ascii_text.h"
#include "platform/number_text.h"

namespace brenvolt {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexDigit(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::int32_t> ParseHex(std::string_view digits, bool negative) {
    if (digits.empty()) return std::nullopt;
    std::uint32_t value = 0;
    int significant = 0;
    for (char c : digits) {
        const int digit = HexDigit(c);
        if (digit < 0) return std::nullopt;
        // Leading zeros are not counted, so "$0000000001" is 1. The limit of eight keeps the shift
        // below from pushing set bits out of the 32.
        if (significant > 0 || digit != 0) ++significant;
        if (significant > 8) return std::nullopt;
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    // Unsigned arithmetic wraps without overflow: "-$1" becomes 0xFFFFFFFF, which the cast reads
    // as -1.
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> ParseDecimal(std::string_view digits, bool negative) {
    if (!AllDigits(digits)) return std::nullopt;
    const std::optional<std::uint32_t> value = NumberIn<std::uint32_t>(digits);
    // The negative side reaches one further, so "-2147483648" is accepted and "2147483648" is not.
    const std::uint32_t limit = negative ? 2147483648u : 2147483647u;
    if (!value || *value > limit) return std::nullopt;
    return static_cast<std::int32_t>(negative ? 0u - *value : *value);
}

// A number as the truth-value reading takes it; nothing when the text is not one.
std::optional<bool> ParseNumberIsNonZero(std::string_view text, char decimalSeparator) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    bool anyDigit = false;
    bool nonZero = false;
    for (; i < n && IsDigit(text[i]); ++i) {
        anyDigit = true;
        // Only looks for a digit other than 0 and converts nothing, so a number of any length can
        // neither overflow nor round to zero.
        nonZero |= text[i] != '0';
    }
    if (i < n && text[i] == decimalSeparator) {
        for (++i; i < n && IsDigit(text[i]); ++i) {
            anyDigit = true;
            nonZero |= text[i] != '0';
        }
    }
    // Refuses an empty text, a lone sign or a lone separator; digits on one side of the separator
    // are enough.
    if (!anyDigit) return std::nullopt;
    // The exponent must be well formed but cannot change the answer: "0e5" stays zero and "1e-400"
    // stays non-zero.
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        const std::size_t exponentStart = i;
        while (i < n && IsDigit(text[i])) ++i;
        if (i == exponentStart) return std::nullopt;
    }
    while (i < n && text[i] == ' ') ++i;
    if (i != n) return std::nullopt;
    return nonZero;
}

}  // namespace

std::optional<std::int32_t> ParseInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::string_view rest = text.substr(i);
    if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X')) {
        return ParseHex(rest.substr(1), negative);
    }
    // Must come before the decimal reading, which would fail at the "x".
    if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        return ParseHex(rest.substr(2), negative);
    }
    return ParseDecimal(rest, negative);
}

std::optional<bool> ParseTruthValue(std::string_view text, char decimalSeparator) {
    // Tests whether a number was read, not its value: "0" returns false from here.
    if (const auto number = ParseNumberIsNonZero(text, decimalSeparator)) return number;
    if (EqualsIgnoringAsciiCase(text, "true")) return true;
    if (EqualsIgnoringAsciiCase(text, "false")) return false;
    return std::nullopt;
}

}  // namespace brenvolt
