// The heartbeat against the scripted machine: checks 20 s apart with err 1, the page passing
// three times, failing twice, passing four times; what was asked, and when.
#include "monitor/alerting/heartbeat.h"
#include "monitor/alerting/alert_address.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/loop/monitor.h"
#include "monitor_fixture.h"
#include "settings/setting_names.h"

namespace brenvolt {
namespace {

using testing::Good;
using testing::MonitorTest;
using testing::NoAnswer;
using testing::WriteBytes;

class HeartbeatTest : public MonitorTest {
  protected:
    void run(const std::string& address) {
        writeSettings([](PlainSettings& s) {
            s[setting::kInterval].setText("20");
            s[setting::kFailureLimit].setText("1");
        });
        WriteBytes(paths_.moreSettingsFile, "2`xturl`" + address + "\r\n");
        system_.answers = {Good(), Good(), Good(), NoAnswer(), NoAnswer(),
                           Good(), Good(), Good(), Good()};
        system_.stopAfterWaits = 9;
        Monitor loop(system_, paths_);
        EXPECT_EQ(loop.run(), 0);
    }
};

// The scripted machine's text is its own ANSI: {msg} is that, percent-encoded.
std::string Push(const std::string& status, int ping, const std::string& said) {
    return "https://push.example/beat?s=" + status + "&p=" + std::to_string(ping) +
           "&m=" + PercentEncode(said);
}

TEST_F(HeartbeatTest, AtStartStopOutagesAndOnceAMinuteAndOnlyWhileUpWithoutStatus) {
    const std::string ping = "https://hc.example/ping/abc";
    const struct {
        std::string address;
        std::vector<std::string> asked;
    } cases[] = {
        // The start with its first check; the outage's start at once; its end at once; a minute
        // later; the stop.
        {"https://push.example/beat?s={status}&p={ping}&m={msg}",
         {Push("up", 12, "监控启动：正常"), Push("down", 8000, "网页无法访问：超时，用时 8000 ms"),
          Push("up", 12, "正常"), Push("up", 12, "正常"),
          Push("up", 12, "监控停止，此后不再检测：停止前正常")}},
        // A dead man's switch hears nothing while the site is down.
        {ping, {ping, ping, ping, ping}},
    };
    for (const auto& example : cases) {
        system_.heartbeats.clear();
        system_.waited.clear();
        run(example.address);
        EXPECT_EQ(system_.heartbeats, example.asked) << example.address;
    }
}

// A receiver that takes 30 s to answer, checks 20 s apart: the outage's start and its end wait
// for the beat under way and go in their order; nothing is dropped.
TEST_F(HeartbeatTest, AChangeWhileABeatIsUnderWayGoesWhenItEnds) {
    system_.heartbeatTakes = 30000;
    run("https://push.example/beat?s={status}&m={msg}");
    std::vector<std::string> states;
    for (const std::string& asked : system_.heartbeats) {
        states.push_back(
            asked.substr(asked.find("s=") + 2, asked.find('&') - asked.find("s=") - 2));
    }
    EXPECT_EQ(states, (std::vector<std::string>{"up", "down", "up", "up"}))
        << testing::ReadBytes(paths_.logFile);
}

// In maintenance a page that fails is down, though no outage is counted.
TEST_F(HeartbeatTest, InMaintenanceAFailingPageIsDown) {
    writeSettings([](PlainSettings& s) {
        s[setting::kInterval].setText("20");
        s[setting::kFailureLimit].setText("1");
    });
    WriteBytes(
        paths_.moreSettingsFile,
        "2`whsd`每天 00:00-24:00\r\n2`xturl`https://push.example/beat?s={status}&m={msg}\r\n");
    system_.answers = {NoAnswer(), NoAnswer()};
    system_.stopAfterWaits = 2;
    Monitor loop(system_, paths_);
    EXPECT_EQ(loop.run(), 0);
    ASSERT_FALSE(system_.heartbeats.empty());
    EXPECT_EQ(system_.heartbeats.front(),
              "https://push.example/beat?s=down&m=" +
                  PercentEncode("监控启动：维护中：网页无法访问：超时，用时 8000 ms"));
}

// Said once when it fails, once when it works again; the site's checks know nothing of it.
TEST_F(HeartbeatTest, AFailingHeartbeatIsSaidOnceAndCountsForNothing) {
    system_.heartbeatAnswers = {NoAnswer(), testing::Page(503, ""), Good()};
    run("https://push.example/beat?s={status}");
    const std::vector<std::string> lines = logLines();
    std::size_t failed = 0;
    std::size_t back = 0;
    for (const std::string& line : lines) {
        failed += line.starts_with("心跳网址 https://push.example 无法访问：超时");
        back += line == "心跳网址 https://push.example 已恢复访问";
    }
    EXPECT_EQ(failed, 1u);
    EXPECT_EQ(back, 1u);
    std::size_t outages = 0;
    for (const std::string& line : lines) outages += line.starts_with("网站故障开始");
    EXPECT_EQ(outages, 1u) << "only the page's own";
}

}  // namespace
}  // namespace brenvolt
