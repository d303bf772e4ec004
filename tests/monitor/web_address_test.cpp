// The parts of an address the monitor leaves out.
#include "monitor/request/web_address.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace brenvolt {
namespace {

TEST(WebAddressTest, FragmentAndCredentialsAreLeftOut) {
    EXPECT_EQ(WebAddress::Parse("http://www.example.com/ok#top")->withoutFragment(),
              "http://www.example.com/ok");
    EXPECT_EQ(WebAddress::Parse("http://www.example.com/ok?a=1")->withoutFragment(),
              "http://www.example.com/ok?a=1");
    const struct {
        const char* address;
        const char* shown;
    } cases[] = {
        {"http://admin:secret@www.example.com/ok", "http://www.example.com/ok"},
        {"http://a:b@c@www.example.com:8080/?m=x@y", "http://www.example.com:8080/?m=x@y"},
        {"http://www.example.com/?mail=a@b", "http://www.example.com/?mail=a@b"},
        // A "?" or "#" in the password: the request sends it as the password.
        {"http://admin:pa?ss@host/site", "http://host/site"},
        {"https://user:pa#ss@host/x?y=1#z", "https://host/x?y=1#z"},
        {"http://u:p@host", "http://host"},
        {"http://u:p@[::1]:81/x", "http://[::1]:81/x"},
        {"not an address u:p@host", "not an address u:p@host"},
    };
    for (const auto& example : cases) {
        EXPECT_EQ(WithoutCredentials(example.address), example.shown) << example.address;
    }
}

TEST(WebAddressTest, AnAddressIsTakenApartAsItsRequestIsMade) {
    const struct {
        const char* text;
        const char* user;
        const char* password;
        const char* host;
        int port;
        const char* asked;
    } cases[] = {
        {"http://admin:pa?ss@host/site?a=1#f", "admin", "pa?ss", "host", 80, "/site?a=1"},
        {"HTTPS://Host", "", "", "Host", 443, "/"},
        {"http://u:p:q@host:8080/", "u", "p:q", "host", 8080, "/"},
        {"http://host?q=1", "", "", "host", 80, "/?q=1"},
        {"http://host#top", "", "", "host", 80, "/"},
        {"http://[::1]:8080/a", "", "", "::1", 8080, "/a"},
        {"https://[2001:db8::5]?a=1", "", "", "2001:db8::5", 443, "/?a=1"},
        {"http://host:/x", "", "", "host", 80, "/x"},
        {"http://host:0/", "", "", "host", 0, "/"},
        {"http://host:8o/", "", "", "host", 0, "/"},
        {"http://host:65536/", "", "", "host", 0, "/"},
        {"ftp://host/", "", "", "host", 0, "/"},
    };
    for (const auto& example : cases) {
        const std::optional<WebAddress> address = WebAddress::Parse(example.text);
        ASSERT_TRUE(address) << example.text;
        EXPECT_EQ(address->user(), example.user) << example.text;
        EXPECT_EQ(address->password(), example.password) << example.text;
        EXPECT_EQ(address->hostName(), example.host) << example.text;
        EXPECT_EQ(address->port(), example.port) << example.text;
        EXPECT_EQ(address->pathAndQuery(), example.asked) << example.text;
        EXPECT_EQ(address->text(), example.text) << "as written";
    }
    for (const char* refused : {"www.example.com/", "://host/", "http://[::1/", "http://[::1]x/"}) {
        EXPECT_FALSE(WebAddress::Parse(refused)) << refused;
    }
}

// RFC 3986, section 5.4, and a redirect from an address with credentials.
TEST(WebAddressTest, ARedirectsLocationIsResolvedAsTheRfcSays) {
    const std::string base = "http://a/b/c/d;p?q";
    const struct {
        const char* location;
        const char* resolved;
    } cases[] = {
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"g#s", "http://a/b/c/g#s"},
        {"g?y#s", "http://a/b/c/g?y#s"},
        {";x", "http://a/b/c/;x"},
        {"g;x", "http://a/b/c/g;x"},
        {"g;x?y#s", "http://a/b/c/g;x?y#s"},
        {"", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/"},
        {"./", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../..", "http://a/"},
        {"../../", "http://a/"},
        {"../../g", "http://a/g"},
        {"../../../g", "http://a/g"},
        {"../../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"/../g", "http://a/g"},
        {"g.", "http://a/b/c/g."},
        {".g", "http://a/b/c/.g"},
        {"g..", "http://a/b/c/g.."},
        {"..g", "http://a/b/c/..g"},
        {"./../g", "http://a/b/g"},
        {"./g/.", "http://a/b/c/g/"},
        {"g/./h", "http://a/b/c/g/h"},
        {"g/../h", "http://a/b/c/h"},
        {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
        {"g;x=1/../y", "http://a/b/c/y"},
        {"g?y/./x", "http://a/b/c/g?y/./x"},
        {"g?y/../x", "http://a/b/c/g?y/../x"},
        {"g#s/./x", "http://a/b/c/g#s/./x"},
        {"g#s/../x", "http://a/b/c/g#s/../x"},
        {"http:g", "http:g"},
    };
    for (const auto& example : cases) {
        EXPECT_EQ(ResolveLocation(base, example.location), example.resolved) << example.location;
    }
    const std::string withCredentials = "http://u:p?w@www.example.com:8080/shop/list.php?page=2";
    EXPECT_EQ(ResolveLocation(withCredentials, "./a:b"),
              "http://u:p?w@www.example.com:8080/shop/a:b");
    EXPECT_EQ(ResolveLocation(withCredentials, "/login"),
              "http://u:p?w@www.example.com:8080/login");
    EXPECT_EQ(ResolveLocation("http://h/a/c", "../b"), "http://h/b");
    EXPECT_EQ(ResolveLocation("http://h/a/c", "#x"), "http://h/a/c#x");
    EXPECT_EQ(ResolveLocation("http://host", "next"), "http://host/next");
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
        {"http://admin:pa?ss@host:81/site", std::pair<std::string, int>{"host", 81}},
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

TEST(WebAddressTest, ALoopbackHostIsThisMachineByItsNameAlone) {
    for (const char* host : {"localhost", "LOCALHOST", "127.0.0.1", "127.1.2.3", "[::1]"}) {
        EXPECT_TRUE(IsLoopbackHost(host)) << host;
    }
    for (const char* host : {"127.0.0.1.example.com", "127.0.0", "128.0.0.1", "vm", "[::2]", ""}) {
        EXPECT_FALSE(IsLoopbackHost(host)) << host;
    }
}

}  // namespace
}  // namespace brenvolt
