// Whole numbers are read by hand: they must read as std::from_chars reads them, every type the
// project reads, at the edges of their ranges and in whatever a damaged file holds.
#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

namespace brenvolt {
namespace {

// The project's own NumberIn is compared with std::from_chars, which serves as the reference, over
// a hand-picked list and 20000 generated texts. One shared list goes through every number type, so
// a text that fits one type tests the overflow of another: 2147483648 is a valid unsigned but no
// int.
template <class Number>
std::optional<Number> ByFromChars(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use and still reports success, so "12a"
    // yields 12 with end at the "a". Comparing end with the text's end turns that into no number.
    // A value out of range comes back as an error.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

template <class Number>
void ReadsAsFromCharsReads(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        EXPECT_EQ(NumberIn<Number>(text), ByFromChars<Number>(text)) << "\"" << text << "\"";
    }
}

TEST(NumberText, WholeNumbersReadAsFromCharsReadsThem) {
    std::vector<std::string> texts = {"",
                                      "-",
                                      "+1",
                                      " 1",
                                      "1 ",
                                      "0",
                                      "-0",
                                      "007",
                                      "12a",
                                      "1.5",
                                      "--1",
                                      "1-",
                                      "2147483647",
                                      "2147483648",
                                      "-2147483648",
                                      "-2147483649",
                                      "4294967295",
                                      "4294967296",
                                      "9223372036854775807",
                                      "9223372036854775808",
                                      "-9223372036854775808",
                                      "-9223372036854775809",
                                      "18446744073709551615",
                                      "18446744073709551616",
                                      "99999999999999999999999",
                                      "00000000000000000000001",
                                      "\xd4\xa3"};
    // A xorshift generator never leaves zero, so the seed must not be zero.
    std::uint64_t seed = 0x2545F4914F6CDD1DULL;  // the same texts every run
    const std::string alphabet = "0123456789-+ x";
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
        // Lengths run from 0 to 21, one digit more than the largest 64-bit value has. Only
        // positions 3, 10 and 17 draw from the whole alphabet, the others from its ten digits, so
        // many texts stay valid numbers. The first character is always a digit; leading signs come
        // from the list above.
        for (std::uint64_t length = seed % 22, at = 0; at < length; ++at) {
            text += alphabet[(seed >> (at % 50)) % (at % 7 == 3 ? alphabet.size() : 10)];
        }
        texts.push_back(text);
    }
    ReadsAsFromCharsReads<int>(texts);
    // On 64-bit Linux std::int64_t is long, a different type from long long, so both need their
    // own run.
    ReadsAsFromCharsReads<long long>(texts);
    ReadsAsFromCharsReads<std::int64_t>(texts);
    ReadsAsFromCharsReads<unsigned>(texts);
    ReadsAsFromCharsReads<std::uint32_t>(texts);
    ReadsAsFromCharsReads<std::uint64_t>(texts);
}

}  // namespace
}  // namespace brenvolt
