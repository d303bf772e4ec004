// One check on demand: its lines from scripted answers, and that it leaves nothing behind.
#include "monitor/loop/check_once.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "monitor_fixture.h"

namespace brenvolt {
namespace {

using testing::Page;

struct Told {
    const char* what;
    HttpAnswer answer;
    MachineLoad load;
    std::vector<std::string> lines;
};

MonitorSettings Settings(const std::string& keyword) {
    MonitorSettings settings;
    settings.url = "http://admin:secret@www.example.com/";
    settings.keyword = keyword;
    settings.cpuThreshold = 90;
    settings.memoryThreshold = 101;
    return settings;
}

TEST(CheckOnceTest, TheLinesSayTheResultInTheMonitorsWordsAndWhatTheAnswerWas) {
    HttpAnswer redirected = Page(200, "<p>welcome home</p>");
    redirected.redirects = 2;
    redirected.finalUrl = "https://user:pw@www.example.com/home";
    redirected.certificate = CertificateEnd{1800000000, "2027-01-15"};
    HttpAnswer unreachable = testing::NoAnswer();
    const Told cases[] = {
        {"a good page",
         Page(200, "<p>welcome home</p>" + std::string(81, ' ')),
         {12, 40},
         {"检测结果：正常", "监控网址：http://www.example.com/",
          "HTTP 状态：200，用时 12 ms，网页大小 100 字节", "重定向：无", "关键字“welcome”：找到",
          "CPU占用率：12%（阈值 90%）", "内存占用率：40%（不计错误）"}},
        {"redirects to https, a busy processor",
         redirected,
         {95, 40},
         {"检测结果：CPU占用率 95%", "监控网址：http://www.example.com/",
          "HTTP 状态：200，用时 12 ms，网页大小 19 字节",
          "重定向：2 次，最终网址：https://www.example.com/home", "关键字“welcome”：找到",
          "网站证书到期：2027-01-15", "CPU占用率：95%（阈值 90%）", "内存占用率：40%（不计错误）"}},
        {"no keyword, the processor not yet measured",
         Page(200, "<p>maintenance</p>"),
         {std::nullopt, 40},
         {"检测结果：网页不含关键字：HTTP 200，用时 12 ms", "监控网址：http://www.example.com/",
          "HTTP 状态：200，用时 12 ms，网页大小 18 字节", "重定向：无", "关键字“welcome”：未找到",
          "CPU占用率：无法测得（阈值 90%）", "内存占用率：40%（不计错误）"}},
        {"an error page",
         Page(503, "welcome"),
         {10, 40},
         {"检测结果：网页运行错误：HTTP 503，用时 12 ms", "监控网址：http://www.example.com/",
          "HTTP 状态：503，用时 12 ms，网页大小 7 字节", "重定向：无", "关键字“welcome”：找到",
          "CPU占用率：10%（阈值 90%）", "内存占用率：40%（不计错误）"}},
        {"no answer",
         unreachable,
         {10, 40},
         {"检测结果：网页无法访问：超时，用时 8000 ms", "监控网址：http://www.example.com/",
          "CPU占用率：10%（阈值 90%）", "内存占用率：40%（不计错误）"}},
    };
    for (const Told& told : cases) {
        const MonitorSettings settings = Settings("welcome");
        const PageRules rules{.keyword = "welcome", .utf8Keyword = "welcome"};
        const SiteCheck check{told.answer, told.load,
                              JudgeCheck(told.answer, told.load, settings, rules)};
        EXPECT_EQ(CheckLines(check, settings, rules), told.lines) << told.what;
    }
}

TEST(CheckOnceTest, AChineseKeywordSaysWhichEncodingHeldIt) {
    const std::string gbk = "\xbb\xb6\xd3\xad";           // 欢迎
    const std::string utf8 = "\xe6\xac\xa2\xe8\xbf\x8e";  // the same in UTF-8
    const MonitorSettings settings = Settings(gbk);
    for (const auto& [body, found] : {std::pair{"<p>" + gbk + "</p>", "找到（GBK）"},
                                      std::pair{"<p>" + utf8 + "</p>", "找到（UTF-8）"}}) {
        const SiteCheck check{Page(200, body), {1, 1}, {}};
        EXPECT_EQ(CheckLines(check, settings, PageRules{.keyword = gbk, .utf8Keyword = utf8})[4],
                  "关键字“" + gbk + "”：" + found);
    }
}

class CheckOnceRunTest : public testing::MonitorTest {};

TEST_F(CheckOnceRunTest, ItChecksAsTheLoopDoesAndRecordsNothing) {
    MonitorSettings settings = Settings("welcome");
    settings.url = testing::kPage;
    system_.answers = {testing::NoAnswer()};
    system_.stopAfterWaits = 100;
    system_.serverState.listener = PortListener{80, false, ""};
    std::vector<std::string> printed;
    const auto print = [&](const std::string& line) { printed.push_back(line); };
    EXPECT_EQ(CheckOnce(system_, paths_, settings, print), kCheckFailedExit);
    ASSERT_GE(printed.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(printed.end() - 3, printed.end()),
              (std::vector<std::string>{"诊断：", "本机 80 端口无程序监听",
                                        "故障成立时将：不执行任何操作"}))
        << "a failing check says what the server shows, and what an outage would do";
    EXPECT_EQ(system_.looks.size(), 1u);
    system_.serverState = {};
    EXPECT_EQ(system_.requests, std::vector<std::string>{testing::kPage});
    EXPECT_EQ(system_.timeouts, std::vector<int>{8});
    EXPECT_TRUE(system_.waited.empty()) << "the time-out gave the processor figure time enough";
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed[0], "检测结果：网页无法访问：超时，用时 8000 ms");
    EXPECT_TRUE(std::filesystem::is_empty(folder_.file(""))) << "no log, no record, no outage";
    EXPECT_TRUE(system_.events.empty());

    // A page at once: the processor is watched a while more, and judged by that figure.
    system_.loads = {{std::nullopt, 40}, {std::nullopt, 40}, {95, 40}};
    printed.clear();
    EXPECT_EQ(CheckOnce(system_, paths_, settings, print), kCheckFailedExit);
    EXPECT_EQ(system_.waited, std::vector<std::int64_t>{kLoadSpanMilliseconds});
    EXPECT_EQ(printed[0], "检测结果：CPU占用率 95%");
    EXPECT_EQ(printed.back(), "故障成立时将：不执行任何操作");
    EXPECT_EQ(printed[printed.size() - 2], "内存占用率：40%（不计错误）");
    EXPECT_EQ(printed[printed.size() - 3], "CPU占用率：95%（阈值 90%）");

    printed.clear();
    EXPECT_EQ(CheckOnce(system_, paths_, settings, print), kCheckPassedExit);
    EXPECT_EQ(printed[0], "检测结果：正常");
    EXPECT_EQ(system_.looks.size(), 2u) << "a passing check needs no look";
}

TEST_F(CheckOnceRunTest, AStopWhileItWaitsForThePageTellsNoResult) {
    MonitorSettings settings = Settings("welcome");
    settings.url = testing::kPage;
    HttpAnswer cancelled;
    cancelled.failure = RequestFailure::Cancelled;
    system_.answers = {cancelled};
    std::vector<std::string> printed;
    EXPECT_EQ(CheckOnce(system_, paths_, settings,
                        [&](const std::string& line) { printed.push_back(line); }),
              kCheckFailedExit);
    EXPECT_EQ(printed, std::vector<std::string>{"检测已取消"});
}

// The page from this machine fails too, and so does the witness: what each said, and that an
// outage now would send its message but neither run the program nor restart.
TEST_F(CheckOnceRunTest, ItSaysWhatTheSecondLookFoundAndWhatAnOutageWouldDo) {
    MonitorSettings settings = Settings("welcome");
    settings.url = testing::kPage;
    settings.runProgram = true;
    settings.programPath = "C:\\tools\\fix.exe";
    settings.sms = true;
    settings.reboot = true;
    settings.more.witnessUrl = "http://192.168.1.1/";
    HttpAnswer refused;
    refused.failure = RequestFailure::CannotConnect;
    system_.answers = {refused};
    system_.ownBinding = testing::AskedHere(Page(500, "busy"));
    system_.pages["http://192.168.1.1/"] = refused;
    std::vector<std::string> printed;
    EXPECT_EQ(CheckOnce(system_, paths_, settings,
                        [&](const std::string& line) { printed.push_back(line); }),
              kCheckFailedExit);
    ASSERT_GE(printed.size(), 3u);
    EXPECT_EQ(
        std::vector<std::string>(printed.end() - 3, printed.end()),
        (std::vector<std::string>{
            "本机直接访问（127.0.0.1）：HTTP 500，用时 12 ms，同样失败",
            "旁证网址 http://192.168.1.1：无法连接",
            "故障成立时将：短信通知；旁证网址也无法访问（无法连接），判断为网络故障，不会执行："
            "运行指定程序、重启服务器"}));
    EXPECT_TRUE(system_.events.empty()) << "nothing run";
}

}  // namespace
}  // namespace brenvolt
