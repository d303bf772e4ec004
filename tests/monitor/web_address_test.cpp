// The parts of an address the monitor leaves out.
#include "monitor/web_address.h"

#include <gtest/gtest.h>

namespace brenvolt {
namespace {

TEST(WebAddressTest, FragmentAndCredentialsAreLeftOut) {
    EXPECT_EQ(WithoutFragment("http://www.example.com/ok#top"), "http://www.example.com/ok");
    EXPECT_EQ(WithoutFragment("http://www.example.com/ok?a=1"), "http://www.example.com/ok?a=1");
    EXPECT_EQ(WithoutCredentials("http://admin:secret@www.example.com/ok"),
              "http://www.example.com/ok");
    EXPECT_EQ(WithoutCredentials("http://a:b@c@www.example.com:8080/?m=x@y"),
              "http://www.example.com:8080/?m=x@y");
    EXPECT_EQ(WithoutCredentials("http://www.example.com/?mail=a@b"),
              "http://www.example.com/?mail=a@b");
}

}  // namespace
}  // namespace brenvolt
