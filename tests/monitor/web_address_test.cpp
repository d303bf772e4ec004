// The parts of an address the monitor leaves out.
#include "monitor/web_address.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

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

TEST(WebAddressTest, ARedirectsLocationIsTakenFromTheAddressItCameFrom) {
    const std::string base = "http://u:p@www.example.com:8080/shop/list.php?page=2";
    const struct {
        const char* location;
        const char* resolved;
    } cases[] = {
        {"https://other.example/x", "https://other.example/x"},
        {"//cdn.example/y", "http://cdn.example/y"},
        {"/login", "http://u:p@www.example.com:8080/login"},
        {"?page=3", "http://u:p@www.example.com:8080/shop/list.php?page=3"},
        {"item.php?id=1#top", "http://u:p@www.example.com:8080/shop/item.php?id=1"},
        {"a:b/c", "a:b/c"},
        {"./a:b", "http://u:p@www.example.com:8080/shop/./a:b"},
    };
    for (const auto& example : cases) {
        EXPECT_EQ(ResolveLocation(base, example.location), example.resolved) << example.location;
    }
    EXPECT_EQ(ResolveLocation("http://host", "next"), "http://host/next");
}

TEST(WebAddressTest, AnIpv6LiteralIsFoundWithItsPort) {
    const struct {
        const char* address;
        std::optional<std::pair<std::string, int>> host;
    } cases[] = {
        {"http://[::1]:8080/ok", std::pair<std::string, int>{"[::1]", 8080}},
        {"http://[::1]/ok", std::pair<std::string, int>{"[::1]", 80}},
        {"https://[2001:db8::5]?a=1", std::pair<std::string, int>{"[2001:db8::5]", 443}},
        {"http://u:p@[::1]:81", std::pair<std::string, int>{"[::1]", 81}},
        {"http://[::1]:99999/", std::pair<std::string, int>{"[::1]", 0}},
        {"http://[::1]:8x/", std::pair<std::string, int>{"[::1]", 0}},
        {"http://127.0.0.1:8080/", std::nullopt},
        {"http://[::1/", std::nullopt},
    };
    for (const auto& example : cases) {
        const std::optional<BracketedHost> found = Ipv6Host(example.address);
        ASSERT_EQ(found.has_value(), example.host.has_value()) << example.address;
        if (!found) continue;
        EXPECT_EQ(found->host, example.host->first) << example.address;
        EXPECT_EQ(found->port, example.host->second) << example.address;
    }
}

TEST(WebAddressTest, TheHostAndPortAreThoseTheAddressNames) {
    const struct {
        const char* address;
        std::optional<std::pair<std::string, int>> place;
    } cases[] = {
        {"http://www.example.com/", std::pair<std::string, int>{"www.example.com", 80}},
        {"HTTPS://www.example.com", std::pair<std::string, int>{"www.example.com", 443}},
        {"http://u:p@w@localhost:8080/x?y=1#z", std::pair<std::string, int>{"localhost", 8080}},
        {"http://[::1]:81/", std::pair<std::string, int>{"::1", 81}},
        {"http://host:0/", std::nullopt},
        {"http://host:80x/", std::nullopt},
        {"http://[::1]:99999/", std::nullopt},
        {"www.example.com/", std::nullopt},
    };
    for (const auto& example : cases) {
        const std::optional<HostAndPort> found = HostAndPortOf(example.address);
        ASSERT_EQ(found.has_value(), example.place.has_value()) << example.address;
        if (!found) continue;
        EXPECT_EQ(found->host, example.place->first) << example.address;
        EXPECT_EQ(found->port, example.place->second) << example.address;
    }
}

}  // namespace
}  // namespace brenvolt
