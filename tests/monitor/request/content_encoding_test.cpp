// Bodies the server compressed, as the page they stand for.
#include "monitor/request/content_encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "support/compressed.h"

namespace brenvolt {
namespace {

using testing::Compressed;
using testing::kGzip;
using testing::kRawDeflate;
using testing::kZlib;

const std::string kPage = "<html><body>welcome 欢迎</body></html>";

TEST(ContentEncodingTest, GzipAndBothFormsOfDeflateGiveThePage) {
    const struct {
        const char* encoding;
        int windowBits;
    } cases[] = {{"gzip", kGzip},
                 {"x-gzip", kGzip},
                 {" GZIP ", kGzip},
                 {"deflate", kZlib},
                 {"deflate", kRawDeflate}};
    for (const auto& example : cases) {
        EXPECT_EQ(DecodeContent(example.encoding, Compressed(kPage, example.windowBits), 1000),
                  kPage)
            << example.encoding << " " << example.windowBits;
    }
}

TEST(ContentEncodingTest, NoEncodingOrOneItDoesNotKnowLeavesTheBodyAsItCame) {
    for (const char* encoding : {"", "identity", "br"}) {
        EXPECT_EQ(DecodeContent(encoding, kPage, 1000), kPage) << encoding;
    }
    EXPECT_EQ(DecodeContent("gzip", "", 1000), "") << "a 304 or a 204 has no body to decode";
}

TEST(ContentEncodingTest, DataThatIsNotWhatItSaysOrIsCutShortIsNoPage) {
    const std::string gzip = Compressed(kPage, kGzip);
    EXPECT_EQ(DecodeContent("gzip", kPage, 1000), std::nullopt);
    EXPECT_EQ(DecodeContent("deflate", kPage, 1000), std::nullopt);
    EXPECT_EQ(DecodeContent("gzip", gzip.substr(0, gzip.size() / 2), 1000), std::nullopt);
}

TEST(ContentEncodingTest, TheDecodedPageIsHeldToTheCapHoweverSmallItsCompressedForm) {
    const std::string huge(9u << 20, 'a');
    const std::string bomb = Compressed(huge, kGzip);
    ASSERT_LT(bomb.size(), 64u << 10);
    const auto decoded = DecodeContent("gzip", bomb, 8u << 20);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->size(), 8u << 20);
}

}  // namespace
}  // namespace brenvolt
