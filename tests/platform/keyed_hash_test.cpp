// HMAC-SHA256 and Base64 from the system against the published test vectors (RFC 4231, RFC
// 4648): natively OpenSSL's, under Wine those of Windows' CNG and crypt32.
#include "platform/keyed_hash.h"

#include <gtest/gtest.h>

#include <string>

namespace brenvolt {
namespace {

std::string Hex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

struct HmacCase {
    const char* what;
    std::string key;
    std::string message;
    const char* digest;
};

TEST(KeyedHashTest, HmacSha256GivesThePublishedDigests) {
    const HmacCase cases[] = {
        {"RFC 4231 case 1", std::string(20, '\x0b'), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"RFC 4231 case 2", "Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {"RFC 4231 case 6, a key longer than a block", std::string(131, '\xaa'),
         "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        // Python: hmac.new(b"key", b"", hashlib.sha256)
        {"an empty message", "key", "",
         "5d5d139563c95b5967b9bd9a8c9b233a9dedb45072794cd232dc1b74832607d0"},
    };
    for (const HmacCase& hmacCase : cases) {
        const auto digest = HmacSha256(hmacCase.key, hmacCase.message);
        ASSERT_TRUE(digest) << hmacCase.what;
        EXPECT_EQ(Hex(*digest), hmacCase.digest) << hmacCase.what;
    }
}

TEST(KeyedHashTest, Base64GivesThePublishedTexts) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"foobar", "Zm9vYmFy"},
        // Past 76 characters still one line, and the bytes above 127 as they are.
        {std::string(60, '\xff'), std::string(80, '/')},
    };
    for (const auto& [bytes, text] : cases) {
        const auto encoded = Base64(bytes);
        ASSERT_TRUE(encoded) << text;
        EXPECT_EQ(*encoded, text);
    }
}

}  // namespace
}  // namespace brenvolt
