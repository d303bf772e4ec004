#include "monitor/alerting/alert_address.h"

#include <gtest/gtest.h>

namespace brenvolt {
namespace {

TEST(PercentEncode, KeepsOnlyUnreservedBytes) {
    EXPECT_EQ(PercentEncode("Az09-._~"), "Az09-._~");
    EXPECT_EQ(PercentEncode("a b&c=d/e?"), "a%20b%26c%3Dd%2Fe%3F");
    EXPECT_EQ(PercentEncode("\xe7\xbd\x91"), "%E7%BD%91");  // UTF-8 of one character
    EXPECT_EQ(PercentEncode(""), "");
}

TEST(FillGatewayAddress, ReplacesEachPlaceholderWithItsEncodedField) {
    const AlertFields fields{"site down", "http://a.cn/x?y=1", "2026-12-16 10:00:00 +08:00"};
    EXPECT_EQ(
        FillGatewayAddress("http://sms.example/send?to=138&text={msg}&u={url}&t={time}", fields),
        "http://sms.example/send?to=138&text=site%20down&u=http%3A%2F%2Fa.cn%2Fx%3Fy%3D1"
        "&t=2026-12-16%2010%3A00%3A00%20%2B08%3A00");
    EXPECT_EQ(FillGatewayAddress("http://sms.example/a?m={msg}{msg}", fields),
              "http://sms.example/a?m=site%20downsite%20down");
    EXPECT_EQ(FillGatewayAddress("http://sms.example/fixed?key=abc", fields),
              "http://sms.example/fixed?key=abc");
    EXPECT_EQ(FillGatewayAddress("http://sms.example/{other}", fields),
              "http://sms.example/{other}");
}

TEST(AddressHost, LeavesOutPathQueryAndCredentials) {
    EXPECT_EQ(AddressHost("http://sms.example:8080/send?key=secret"), "http://sms.example:8080");
    EXPECT_EQ(AddressHost("https://user:pass@sms.example/x"), "https://sms.example");
    EXPECT_EQ(AddressHost("http://sms.example"), "http://sms.example");
    EXPECT_EQ(AddressHost("http://user:p@ss@sms.example/send?m=a@b"), "http://sms.example");
    EXPECT_EQ(AddressHost("https://user:pa#ss@sms.example/x"), "https://sms.example");
    EXPECT_EQ(AddressHost("https://user:pa?ss@sms.example"), "https://sms.example");
}

}  // namespace
}  // namespace brenvolt
