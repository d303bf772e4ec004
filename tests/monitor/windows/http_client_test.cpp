// The monitor's page requests in process, against a local server that answers as a hostile or
// unlucky site would.
#include "monitor/windows/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/test_http_server.h"

namespace brenvolt {
namespace {

using testing::TestHttpServer;
using testing::TestResponse;

constexpr std::size_t kBodyCap = 8u << 20;

TestResponse Answer(const std::string& target) {
    if (target == "/ok") return {200, "welcome"};
    if (target == "/short")
        return TestResponse::Raw("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nwelcome");
    if (target == "/trickle")
        return TestResponse::Raw("HTTP/1.1 200 OK\r\n" + std::string(200, 'X') + ": y\r\n\r\n", 50);
    if (target == "/loop") return {302, "", "Location: /loop\r\n"};
    if (target == "/large") return {200, std::string(kBodyCap + (1u << 20), 'a')};
    if (target == "/kept") return TestResponse::KeptAlive("welcome");
    return {404, "none"};
}

class HttpClientTest : public ::testing::Test {
  protected:
    TestHttpServer server_{Answer};
    HttpClient client_{nullptr};
};

TEST_F(HttpClientTest, TheFragmentIsNotSent) {
    const HttpAnswer answer = client_.get(server_.url("/ok#top"), 5);
    EXPECT_TRUE(answer.answered) << answer.error;
    EXPECT_EQ(answer.body, "welcome");
    EXPECT_EQ(server_.requestsFor("/ok"), 1);
}

// A chunked body broken off is WinHTTP's to tell; Wine's reads it as complete.
TEST_F(HttpClientTest, AnAnswerCutShortIsABrokenConnectionEvenWithTheKeywordIn) {
    const HttpAnswer answer = client_.get(server_.url("/short"), 5);
    EXPECT_FALSE(answer.answered) << answer.body;
    EXPECT_EQ(answer.error, "连接中断");
}

TEST_F(HttpClientTest, TheTimeOutBoundsTheWholeRequest) {
    // Headers a byte every 50 ms take 11 s; each byte is in time for WinHTTP's own time-outs.
    const auto started = std::chrono::steady_clock::now();
    const HttpAnswer answer = client_.get(server_.url("/trickle"), 2);
    EXPECT_FALSE(answer.answered);
    EXPECT_EQ(answer.error, "超时");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(6));
    EXPECT_GE(answer.milliseconds, 2000);
}

TEST_F(HttpClientTest, ARedirectLoopIsOneFailureInWords) {
    const HttpAnswer answer = client_.get(server_.url("/loop"), 5);
    EXPECT_FALSE(answer.answered);
    EXPECT_EQ(answer.error, "重定向循环或重定向次数过多");
    EXPECT_LE(server_.requestsFor("/loop"), 11);
}

TEST_F(HttpClientTest, APageLargerThanTheCapIsReadUpToTheCap) {
    const HttpAnswer answer = client_.get(server_.url("/large"), 20);
    EXPECT_TRUE(answer.answered) << answer.error;
    EXPECT_EQ(answer.body.size(), kBodyCap);
}

TEST_F(HttpClientTest, EveryRequestOpensItsOwnConnection) {
    // A server that keeps connections open; one it closes just as a request reuses it would
    // give a healthy site a failure.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(client_.get(server_.url("/kept"), 5).answered);
    EXPECT_EQ(server_.requestsFor("/kept"), 3);
    EXPECT_EQ(server_.connections(), 3);
}

}  // namespace
}  // namespace brenvolt
