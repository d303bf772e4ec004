// The monitor's page requests in process, against a local server that answers as a hostile or
// unlucky site would.
#include "monitor/request/windows/http_client.h"

#include <gtest/gtest.h>

#include <tlhelp32.h>

#include <atomic>
#include <chrono>
#include <string>

#include "monitor/words/cause_words.h"
#include "platform/unique_handle.h"
#include "support/compressed.h"
#include "support/test_http_server.h"

namespace brenvolt {
namespace {

using testing::TestHttpServer;
using testing::TestResponse;

constexpr std::size_t kBodyCap = 8u << 20;
const std::string kPage = "<html>welcome</html>";

TestResponse Answer(const std::string& target) {
    if (target == "/gzip") {
        return {200, testing::Compressed(kPage, testing::kGzip), "Content-Encoding: gzip\r\n"};
    }
    if (target == "/not-gzip") return {200, kPage, "Content-Encoding: gzip\r\n"};
    if (target.starts_with("/away?to=")) {
        return {302, "", "Location: http://localhost:" + target.substr(9) + "/elsewhere\r\n"};
    }
    if (target == "/elsewhere") return {200, "welcome"};
    if (target == "/keep") return {307, "", "Location: /ok\r\n"};
    if (target == "/silent") return TestResponse::Silent();
    if (target == "/status-line-only") return TestResponse::Held("HTTP/1.1 200 OK\r\n");
    if (target == "/drip")
        return TestResponse::Held("HTTP/1.1 200 OK\r\n" + std::string(600, 'X'), 1000);
    if (target == "/ok") return {200, "welcome"};
    if (target == "/short")
        return TestResponse::Raw("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nwelcome");
    if (target == "/trickle")
        return TestResponse::Raw("HTTP/1.1 200 OK\r\n" + std::string(200, 'X') + ": y\r\n\r\n", 50);
    if (target == "/loop") return {302, "", "Location: /loop\r\n"};
    // RFC 3986's normal examples from http://a/b/c/d;p?q.
    if (target == "/b/c/to-g") return {302, "", "Location: g#s\r\n"};
    if (target == "/b/c/to-gxy") return {301, "", "Location: g;x?y#s\r\n"};
    if (target == "/b/c/g" || target == "/b/c/g;x?y") return {200, "welcome"};
    if (target == "/large") return {200, std::string(kBodyCap + (1u << 20), 'a')};
    if (target == "/kept") return TestResponse::KeptAlive("welcome");
    return {404, "none"};
}

class HttpClientTest : public ::testing::Test {
  protected:
    TestHttpServer server_{Answer};
    HttpClient client_{nullptr};
};

int ThreadsOfThisProcess() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        count += entry.th32OwnerProcessID == GetCurrentProcessId();
    }
    CloseHandle(snapshot);
    return count;
}

TEST_F(HttpClientTest, TheFragmentIsNotSent) {
    const HttpAnswer answer = client_.get(server_.url("/ok#top"), 5);
    EXPECT_TRUE(answer.answered) << RequestFailureText(answer);
    EXPECT_EQ(answer.body, "welcome");
    EXPECT_EQ(server_.requestsFor("/ok"), 1);
}

// Neither the address's fragment nor a redirect's goes on the wire.
TEST_F(HttpClientTest, ARedirectsFragmentIsNotSentEither) {
    const struct {
        const char* start;
        const char* sent;
    } cases[] = {{"/b/c/to-g", "/b/c/g"}, {"/b/c/to-gxy", "/b/c/g;x?y"}};
    for (const auto& [start, sent] : cases) {
        for (const std::string credentials : {"", "admin:secret@"}) {
            const std::string url = "http://" + credentials +
                                    "127.0.0.1:" + std::to_string(server_.port()) + start + "#top";
            const HttpAnswer answer = client_.get(url, 5);
            EXPECT_EQ(answer.status, 200) << url << " " << RequestFailureText(answer);
            EXPECT_EQ(answer.redirects, 1) << url;
        }
        EXPECT_EQ(server_.requestsFor(sent), 2) << start;
        EXPECT_EQ(server_.requestsFor(std::string(sent) + "#s"), 0) << start;
    }
}

// A chunked body broken off is WinHTTP's to tell; Wine's reads it as complete.
TEST_F(HttpClientTest, AnAnswerCutShortIsABrokenConnectionEvenWithTheKeywordIn) {
    const HttpAnswer answer = client_.get(server_.url("/short"), 5);
    EXPECT_FALSE(answer.answered) << answer.body;
    EXPECT_EQ(RequestFailureText(answer), "连接中断");
}

TEST_F(HttpClientTest, TheTimeOutBoundsTheWholeRequest) {
    // Headers a byte every 50 ms take 11 s; each byte is in time for WinHTTP's own time-outs.
    const auto started = std::chrono::steady_clock::now();
    const HttpAnswer answer = client_.get(server_.url("/trickle"), 2);
    EXPECT_FALSE(answer.answered);
    EXPECT_EQ(RequestFailureText(answer), "超时");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(6));
    EXPECT_GE(answer.milliseconds, 2000);
}

TEST_F(HttpClientTest, ARedirectLoopIsOneFailureInWords) {
    const HttpAnswer answer = client_.get(server_.url("/loop"), 5);
    EXPECT_FALSE(answer.answered);
    EXPECT_EQ(RequestFailureText(answer), "重定向循环或重定向次数过多");
    EXPECT_LE(server_.requestsFor("/loop"), 11);
}

TEST_F(HttpClientTest, APageLargerThanTheCapIsReadUpToTheCap) {
    const HttpAnswer answer = client_.get(server_.url("/large"), 20);
    EXPECT_TRUE(answer.answered) << RequestFailureText(answer);
    EXPECT_EQ(answer.body.size(), kBodyCap);
}

TEST_F(HttpClientTest, EveryRequestOpensItsOwnConnection) {
    // A server that keeps connections open; one it closes just as a request reuses it would
    // give a healthy site a failure.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(client_.get(server_.url("/kept"), 5).answered);
    EXPECT_EQ(server_.requestsFor("/kept"), 3);
    EXPECT_EQ(server_.connections(), 3);
}

TEST_F(HttpClientTest, ACompressedPageIsJudgedAsThePageAndDataThatIsNotWhatItSaysFails) {
    const HttpAnswer compressed = client_.get(server_.url("/gzip"), 5);
    EXPECT_TRUE(compressed.answered) << RequestFailureText(compressed);
    EXPECT_EQ(compressed.body, kPage);
    const HttpAnswer broken = client_.get(server_.url("/not-gzip"), 5);
    EXPECT_FALSE(broken.answered);
    EXPECT_EQ(RequestFailureText(broken), "网页的压缩数据无法解压");
}

TEST_F(HttpClientTest, CredentialsInTheAddressGoAsBasicAuthenticationToItsOwnHostOnly) {
    const std::string address =
        "http://admin:se%40cret@127.0.0.1:" + std::to_string(server_.port()) + "/ok";
    EXPECT_TRUE(client_.get(address, 5).answered);
    const auto heads = server_.headsFor("/ok");
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_NE(heads[0].find("Authorization: Basic YWRtaW46c2VAY3JldA=="), std::string::npos)
        << heads[0];

    // Sent on to another host by a redirect, they stay behind.
    const std::string away = "http://admin:secret@127.0.0.1:" + std::to_string(server_.port()) +
                             "/away?to=" + std::to_string(server_.port());
    EXPECT_TRUE(client_.get(away, 5).answered);
    const auto elsewhere = server_.headsFor("/elsewhere");
    ASSERT_EQ(elsewhere.size(), 1u);
    EXPECT_EQ(elsewhere[0].find("Authorization"), std::string::npos) << elsewhere[0];
}

// What --check-once shows: how many redirects, and where they led, whoever followed them.
TEST_F(HttpClientTest, TheAnswerSaysTheRedirectsFollowedAndTheFinalAddress) {
    const std::string port = std::to_string(server_.port());
    for (const std::string credentials : {"", "admin:secret@"}) {
        const HttpAnswer answer =
            client_.get("http://" + credentials + "127.0.0.1:" + port + "/away?to=" + port, 5);
        EXPECT_EQ(answer.status, 200) << credentials;
        EXPECT_EQ(answer.redirects, 1) << credentials;
        EXPECT_EQ(answer.finalUrl, "http://localhost:" + port + "/elsewhere") << credentials;
    }
    const HttpAnswer direct = client_.get(server_.url("/ok"), 5);
    EXPECT_EQ(direct.redirects, 0);
    EXPECT_EQ(direct.finalUrl, server_.url("/ok"));
}

// The heartbeat's GET follows no redirect: the redirect is its answer, and nothing is asked of
// where it points.
TEST_F(HttpClientTest, AGetThatFollowsNoRedirectAnswersWithTheRedirect) {
    const std::string port = std::to_string(server_.port());
    const HttpAnswer answer = client_.getOnly(server_.url("/away?to=" + port), 5);
    EXPECT_EQ(answer.status, 302);
    EXPECT_EQ(answer.redirects, 0);
    EXPECT_EQ(answer.location, "http://localhost:" + port + "/elsewhere");
    EXPECT_EQ(server_.requestsFor("/elsewhere"), 0);
}

// A robot's message by POST: JSON it says it is, and no redirect followed, with credentials or
// without: the answer is the redirect's, with where it pointed, and the body went nowhere else.
TEST_F(HttpClientTest, APostSaysItsJsonAndFollowsNoRedirect) {
    const std::string port = std::to_string(server_.port());
    const std::size_t before = server_.headsFor("/ok").size();
    const HttpAnswer direct = client_.postJson(server_.url("/ok"), R"({"a":1})", 5);
    EXPECT_EQ(direct.status, 200) << RequestFailureText(direct);
    const auto posted = server_.headsFor("/ok");
    ASSERT_EQ(posted.size(), before + 1);
    EXPECT_TRUE(posted.back().starts_with("POST /ok ")) << posted.back();
    EXPECT_NE(posted.back().find("Content-Type: application/json; charset=utf-8"),
              std::string::npos)
        << posted.back();
    EXPECT_NE(posted.back().find("Content-Length: 7"), std::string::npos) << posted.back();
    for (const std::string credentials : {"", "admin:secret@"}) {
        const std::string base = "http://" + credentials + "127.0.0.1:" + port;
        const std::size_t ok = server_.headsFor("/ok").size();
        const HttpAnswer kept = client_.postJson(base + "/keep", R"({"a":1})", 5);
        EXPECT_EQ(kept.status, 307) << credentials << RequestFailureText(kept);
        EXPECT_EQ(kept.location, base + "/ok");
        EXPECT_EQ(server_.headsFor("/ok").size(), ok) << "not posted again";

        const std::size_t away = server_.headsFor("/elsewhere").size();
        const HttpAnswer moved = client_.postJson(base + "/away?to=" + port, "{}", 5);
        EXPECT_EQ(moved.status, 302) << credentials << RequestFailureText(moved);
        EXPECT_EQ(moved.location, "http://localhost:" + port + "/elsewhere");
        EXPECT_EQ(server_.headsFor("/elsewhere").size(), away) << "nothing went elsewhere";
    }
}

TEST(HttpClientIpv6Test, AnAddressWithAnIpv6LiteralIsWatched) {
    TestHttpServer server(Answer, true);
    HttpClient client(nullptr);
    const HttpAnswer answer = client.get(server.url("/ok"), 5);
    EXPECT_TRUE(answer.answered) << server.url("/ok") << ": " << RequestFailureText(answer);
    EXPECT_EQ(answer.body, "welcome");
}

// A server that accepts and then says nothing, or not enough, for ever: each check ends in its
// time-out, and what the client gave up on is bounded, whatever the number of checks.
TEST_F(HttpClientTest, RequestsGivenUpOnAreBoundedWhateverTheServerHolds) {
    // The server's threads for connections still open are not the client's.
    const auto clientThreads = [&] { return ThreadsOfThisProcess() - server_.openConnections(); };
    for (const char* path : {"/silent", "/status-line-only", "/drip"}) {
        const int before = clientThreads();
        int timedOut = 0;
        int refused = 0;
        for (int check = 0; check < 6; ++check) {
            const HttpAnswer answer = client_.get(server_.url(path), 1);
            EXPECT_FALSE(answer.answered) << path;
            timedOut += RequestFailureText(answer) == "超时";
            refused += RequestFailureText(answer) == "上一次检测的请求仍未结束";
        }
        EXPECT_EQ(timedOut + refused, 6) << path;
        EXPECT_GE(timedOut, 2) << path;
        EXPECT_LE(clientThreads(), before + 3) << path << ": " << timedOut << " timed out";
        EXPECT_LE(server_.openConnections(), 3) << path;
    }
}

// A request begun and not waited for (the heartbeat's): begun at once, one at a time, its
// answer given once, and one that hangs ends in its time-out with no thread but the client's.
TEST_F(HttpClientTest, ABegunRequestIsNotWaitedForAndEndsInItsTimeOut) {
    const std::string port = std::to_string(server_.port());
    ASSERT_TRUE(client_.beginGetOnly(server_.url("/away?to=" + port), 5));
    client_.waitForBegun(5000);
    const std::optional<HttpAnswer> redirected = client_.begunAnswer();
    ASSERT_TRUE(redirected);
    EXPECT_EQ(redirected->status, 302) << "followed no redirect";
    EXPECT_FALSE(client_.begunAnswer()) << "given once";

    const int before = ThreadsOfThisProcess() - server_.openConnections();
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(client_.beginGetOnly(server_.url("/silent"), 2));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500));
    EXPECT_FALSE(client_.beginGetOnly(server_.url("/ok"), 2)) << "one at a time";
    EXPECT_FALSE(client_.begunAnswer()) << "still under way";
    EXPECT_LE(ThreadsOfThisProcess() - server_.openConnections(), before)
        << "no thread of its own beside the client's";
    client_.waitForBegun(10000);
    const std::optional<HttpAnswer> silent = client_.begunAnswer();
    ASSERT_TRUE(silent);
    EXPECT_EQ(RequestFailureText(*silent), "超时");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(6));
    EXPECT_TRUE(client_.beginGetOnly(server_.url("/ok"), 5)) << "the next one begins";
}

// The watch over the loop runs as the request thread's idle duty: never on the caller's thread,
// due every second however often requests come, and carried on by the thread that takes the
// place of one given up on.
TEST_F(HttpClientTest, AnIdleDutyRunsBesideTheRequestsAndOutlivesOneGivenUpOn) {
    const UniqueHandle ran(CreateEventA(nullptr, FALSE, FALSE, nullptr));
    std::atomic<DWORD> lastThread = 0;
    std::atomic<int> runs = 0;
    client_.setIdleDuty(std::make_shared<IdleDuty>([&] {
        lastThread = GetCurrentThreadId();
        ++runs;
        SetEvent(ran.get());
    }));
    ASSERT_EQ(WaitForSingleObject(ran.get(), 5000), WAIT_OBJECT_0) << "before any request";
    const DWORD first = lastThread;
    EXPECT_NE(first, GetCurrentThreadId());

    // Requests one after another for three seconds: the duty still comes, about every second.
    const int before = runs;
    const auto from = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - from < std::chrono::seconds(3)) {
        ASSERT_EQ(client_.get(server_.url("/ok"), 5).status, 200);
    }
    EXPECT_GE(runs - before, 2) << "due while requests come one after another";
    EXPECT_EQ(lastThread, first);

    EXPECT_EQ(RequestFailureText(client_.get(server_.url("/silent"), 1)), "超时");
    ResetEvent(ran.get());
    ASSERT_EQ(WaitForSingleObject(ran.get(), 5000), WAIT_OBJECT_0) << "after one given up on";
    EXPECT_NE(lastThread, first) << "the thread that took the place of the one given up on";
}

}  // namespace
}  // namespace brenvolt
