// The metrics file's text: label values escaped as the format asks, and only what is known.
#include "monitor/report/prometheus_metrics.h"

#include <gtest/gtest.h>

#include <limits>

#include <filesystem>
#include <string>
#include <vector>

#include "monitor_fixture.h"
#include "record/metrics_file.h"
#include "settings/setting_names.h"

namespace brenvolt {
namespace {

TEST(PrometheusMetricsTest, LabelValuesEscapeBackslashQuoteAndLineFeed) {
    // Each pair holds an address and its written form. The backslash that ends the second address
    // would otherwise escape the label's closing quote, and the raw line feed in the third would
    // begin a sample line of its own. In a raw literal, \n is two characters, a backslash and an
    // n.
    const std::pair<std::string, std::string> cases[] = {
        {R"(http://a.cn/x?q="1")", R"(http://a.cn/x?q=\"1\")"},
        {R"(http://a.cn/c:\dir\)", R"(http://a.cn/c:\\dir\\)"},
        {"http://a.cn/\nbrenvolt_up 1", R"(http://a.cn/\nbrenvolt_up 1)"},
        {"http://\xe7\xbd\x91.cn/", "http://\xe7\xbd\x91.cn/"},  // UTF-8 as it is
    };
    for (const auto& [value, escaped] : cases) EXPECT_EQ(EscapedLabelValue(value), escaped);

    MonitorMetrics metrics;
    metrics.address = "http://a.cn/\n\"x\"";
    const std::string text = PrometheusText(metrics);
    // The same escaping has to reach the whole text: the address's line feed and both quotes
    // appear as backslash pairs inside the label.
    EXPECT_NE(text.find("brenvolt_outage{url=\"http://a.cn/\\n\\\"x\\\"\"} 0\n"), std::string::npos)
        << text;
    std::size_t lines = 0;
    // The comparison adds 1 for each line feed and 0 for anything else.
    for (const char c : text) lines += c == '\n';
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find("\n\n"), std::string::npos) << "an address cannot add a line";
    // The lower bound keeps the checks above from passing on a nearly empty text.
    EXPECT_GT(lines, 20u);
}

TEST(PrometheusMetricsTest, BeforeTheFirstCheckOnlyWhatIsKnownIsWritten) {
    MonitorMetrics metrics;
    metrics.address = "http://a.cn/";
    metrics.startedUtc = 1797386410;
    const std::string before = PrometheusText(metrics);
    for (const char* absent :
         {"brenvolt_up", "brenvolt_last_check_timestamp_seconds", "brenvolt_response_seconds",
          "brenvolt_http_status", "brenvolt_cpu_ratio", "brenvolt_outage_start_timestamp_seconds",
          "brenvolt_availability_ratio", "brenvolt_certificate_expiry_timestamp_seconds"}) {
        // The leading line feed and the brace match a sample line only. The next check looks for
        // the HELP line, so a metric without a value may not leave its heading behind either.
        EXPECT_EQ(before.find(std::string("\n") + absent + "{"), std::string::npos) << absent;
        EXPECT_EQ(before.find(std::string("# HELP ") + absent + " "), std::string::npos) << absent;
    }
    // A counter is known from the start, so it is written as 0 rather than left out.
    EXPECT_NE(before.find("brenvolt_checks_total{url=\"http://a.cn/\",result=\"mem\"} 0\n"),
              std::string::npos);
    // The time must keep all ten digits; a short floating-point form such as 1.79739e+09 would
    // lose seconds.
    EXPECT_NE(
        before.find("brenvolt_monitor_start_timestamp_seconds{url=\"http://a.cn/\"} 1797386410\n"),
        std::string::npos);

    // A check 60 seconds after the start. Its 8000 milliseconds are written as 8 seconds and its
    // 37 percent as the ratio 0.37, while the empty optional leaves the processor's metric out.
    metrics.lastCheck = CheckFigures{1797386470, false, 0, 8000, std::nullopt, 37};
    const std::string after = PrometheusText(metrics);
    EXPECT_NE(after.find("brenvolt_response_seconds{url=\"http://a.cn/\"} 8\n"), std::string::npos);
    EXPECT_NE(after.find("brenvolt_memory_ratio{url=\"http://a.cn/\"} 0.37\n"), std::string::npos);
    EXPECT_EQ(after.find("brenvolt_cpu_ratio"), std::string::npos) << "not measured yet";
}

// A ratio that is no number is written in the format's own words, which promtool reads.
TEST(PrometheusMetricsTest, NoNumberIsWrittenAsTheFormatSpellsIt) {
    MonitorMetrics metrics;
    metrics.address = "http://a.cn/";
    const struct {
        double value;
        const char* written;
    } cases[] = {{std::numeric_limits<double>::quiet_NaN(), "NaN"},
                 {-std::numeric_limits<double>::quiet_NaN(), "NaN"},
                 {std::numeric_limits<double>::infinity(), "+Inf"},
                 {-std::numeric_limits<double>::infinity(), "-Inf"},
                 {0.25, "0.25"}};
    // NaN is tried with both signs because a plain printf may write a minus before it; infinity
    // keeps its sign. 0.25 shows that ordinary values are unaffected.
    for (const auto& c : cases) {
        metrics.availability = {{"24h", c.value}};
        EXPECT_NE(PrometheusText(metrics).find(
                      "brenvolt_availability_ratio{url=\"http://a.cn/\",window=\"24h\"} " +
                      std::string(c.written) + "\n"),
                  std::string::npos)
            << c.written;
    }
}

class MetricsFileTest : public testing::MonitorTest {};

// Written after every check; a file that cannot be replaced is said once, and its return too.
TEST_F(MetricsFileTest, TheFileFollowsEachCheckAndAFailureToWriteItIsSaidOnce) {
    // The five checks of this test stay below a limit of 9.
    writeSettings([](PlainSettings& s) { s[setting::kFailureLimit].setText("9"); });
    system_.answers = {testing::Good(), testing::NoAnswer()};
    monitor().check();
    EXPECT_NE(testing::ReadBytes(paths_.metricsFile).find("result=\"ok\"} 1\n"), std::string::npos);
    monitor().check();
    const std::string second = testing::ReadBytes(paths_.metricsFile);
    EXPECT_NE(second.find("result=\"down\"} 1\n"), std::string::npos) << second;
    EXPECT_NE(second.find("brenvolt_counted_errors{url=\"http://www.example.com/\"} 1\n"),
              std::string::npos);

    // A folder in its place: nothing can replace it.
    std::filesystem::remove(paths_.metricsFile);
    std::filesystem::create_directory(paths_.metricsFile);
    // The entry inside matters: an empty folder could be removed by a plain delete, one that holds
    // something cannot.
    std::filesystem::create_directory(paths_.metricsFile + "/held");
    // Two checks meet the blocked path but only one failure line is expected. The check after the
    // folder is gone brings the line about the return.
    monitor().check();
    monitor().check();
    std::filesystem::remove_all(paths_.metricsFile);
    monitor().check();
    std::vector<std::string> said;
    for (const std::string& line : logLines()) {
        if (line.starts_with("监控指标文件")) said.push_back(line);
    }
    // Comparing the whole list fixes the number of lines as well as their order.
    EXPECT_EQ(said, (std::vector<std::string>{"监控指标文件" + paths_.metricsFile +
                                                  "无法写入：Prometheus等读取的仍是上一次的内容",
                                              "监控指标文件" + paths_.metricsFile + "已恢复写入"}));
    EXPECT_TRUE(std::filesystem::is_regular_file(paths_.metricsFile));
}

// Replacing the file is what it costs: written when a value its readers act on changes (the
// page's state), and otherwise at most every kMetricsRefreshSeconds.
TEST_F(MetricsFileTest, TheFileWaitsForAChangeOrItsRefresh) {
    writeSettings([](PlainSettings& s) {
        s[setting::kInterval].setText("5");
        s[setting::kFailureLimit].setText("9");
    });
    // Returns the check time read back from the stored state, not the time of the check just made,
    // so an unchanged result means that this check wrote nothing.
    const auto checkAfter = [&](int seconds, HttpAnswer answer) {
        system_.pass(seconds);
        system_.answers = {std::move(answer)};
        monitor().check();
        return ReadMonitorState(paths_)->lastCheckUtc.value_or(0);
    };
    const std::int64_t first = checkAfter(0, testing::Good());
    EXPECT_EQ(checkAfter(5, testing::Good()), first) << "nothing a reader acts on changed";
    EXPECT_EQ(checkAfter(5, testing::Good()), first);
    // 15 seconds after the first write; the checks at 5 and 10 seconds were too early.
    const std::int64_t refreshed = checkAfter(5, testing::Good());
    EXPECT_EQ(refreshed, first + 15) << "the refresh is due";
    // Only 5 seconds after the refresh, when a passing check would not be written. One failure is
    // far below the limit of 9, so the changed result alone causes the write.
    const std::int64_t failed = checkAfter(5, testing::NoAnswer());
    EXPECT_EQ(failed, refreshed + 5) << "the page failed: at once";
    EXPECT_EQ(ReadMonitorState(paths_)->lastCheckClean, false);
}

}  // namespace
}  // namespace brenvolt
