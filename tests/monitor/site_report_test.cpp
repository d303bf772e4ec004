// The report's figures from known histories, and what the page may hold.
#include "monitor/report/site_report.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "monitor/report/report_drawing.h"
#include "support/china_time.h"
#include "support/check_entries.h"

namespace brenvolt {
namespace {

constexpr std::int64_t kNow = 1797386400;  // 2026-12-16 10:00:00 +08:00

CheckEntry EntryAt(std::int64_t utc, bool inOutage) {
    return testing::EntryAt(utc, {.result = inOutage ? CheckResult::Unreachable : CheckResult::Ok,
                                  .inOutage = inOutage,
                                  .milliseconds = inOutage ? 8000 : 40,
                                  .cpuPercent = 20,
                                  .memoryPercent = 50});
}

ReportInput Input() {
    ReportInput input;
    input.address = "http://www.example.com/";
    input.now = {kNow, 8 * 3600, "2026-12-16 10:00:00 +08:00"};
    return input;
}

TEST(SiteReportFigures, AvailabilityIsTimeUpOverTimeMonitored) {
    ReportInput input = Input();
    // A check a minute for the last 24 hours; an hour of them in an outage; two hours not
    // monitored at all.
    for (std::int64_t t = kNow - 86400 + 30; t < kNow; t += 60) {
        const std::int64_t ago = kNow - t;
        if (ago > 20 * 3600 && ago < 22 * 3600) continue;  // the monitor was not running
        input.recent.add(EntryAt(t, ago > 5 * 3600 && ago < 6 * 3600));
    }
    const Availability day = LastDay(input);
    EXPECT_EQ(day.downSeconds, 3600);
    EXPECT_EQ(day.monitoredSeconds, 86400 - 7200);
    ASSERT_TRUE(day.percent());
    EXPECT_NEAR(*day.percent(), 100.0 * (79200 - 3600) / 79200, 1e-9);

    // Six whole days up, today so far down for an hour of its ten hours.
    for (int i = 0; i < 6; ++i)
        input.days.push_back({"2026121" + std::to_string(i), 1440, 0, 86400, 0, 40, 60});
    input.days.push_back({"20261216", 600, 60, 36000, 3600, 40, 8000});
    const Availability week = LastDays(input, 7);
    EXPECT_EQ(week.periodSeconds, 6 * 86400 + 36000);
    EXPECT_EQ(week.monitoredSeconds, 6 * 86400 + 36000);
    EXPECT_NEAR(*week.percent(), 100.0 * (week.monitoredSeconds - 3600) / week.monitoredSeconds,
                1e-9);
    const Availability year = LastDays(input, 365);
    EXPECT_EQ(year.periodSeconds - year.monitoredSeconds, 358 * 86400) << "not monitored";
    EXPECT_FALSE(Availability{}.percent()) << "nothing monitored: no figure";
}

// Ten days down six weeks ago, the monitor stopped since: the last 7 and 30 days are the days
// of those dates, and nothing was down in them.
TEST(SiteReportFigures, TheLastDaysAreChosenAndDrawnByTheirDates) {
    ReportInput input = Input();
    for (int i = 0; i < 10; ++i) {
        input.days.push_back({DateBefore("20261216", 52 - i), 1440, 1440, 86400, 86400, 0, 0});
    }
    input.days.push_back({"20261216", 600, 0, 36000, 0, 40, 60});
    const Availability week = LastDays(input, 7);
    EXPECT_EQ(week.monitoredSeconds, 36000) << "today alone was monitored";
    EXPECT_EQ(week.downSeconds, 0);
    EXPECT_EQ(LastDays(input, 30).downSeconds, 0);
    EXPECT_EQ(LastDays(input, 365).downSeconds, 10 * 86400);

    // The bar of 2026-11-15 (31 days ago) is in the slot 31 from the end, red; that of
    // 2026-11-16 grey.
    const std::string page = MakeReport(input);
    const auto slot = [&](int fromEnd) {
        const std::string x = "<rect x=\"" + std::to_string((89 - fromEnd) * 8) + "\"";
        const std::size_t at = page.find(x);
        return at == std::string::npos ? std::string()
                                       : page.substr(at, page.find("</rect>", at) - at);
    };
    EXPECT_NE(slot(52).find("#d43a30"), std::string::npos) << slot(52);
    EXPECT_NE(slot(52).find("20261025"), std::string::npos) << slot(52);
    EXPECT_NE(slot(42).find("#d0d0d0"), std::string::npos) << slot(42);
    EXPECT_NE(slot(0).find("20261216"), std::string::npos) << slot(0);
}

// A 24-hour outage: time down is never more than time monitored, every figure in 0..100 %.
TEST(SiteReportFigures, AvailabilityIsNeverBelowNothing) {
    ReportInput input = Input();
    for (std::int64_t t = kNow - 86400 + 30; t < kNow; t += 60) input.recent.add(EntryAt(t, true));
    const Availability day = LastDay(input);
    ASSERT_TRUE(day.percent());
    EXPECT_GE(*day.percent(), 0.0);
    EXPECT_LE(day.downSeconds, day.monitoredSeconds);
    input.days.push_back({"20261215", 1440, 1440, 86400, 90000, 8000, 8000});  // a damaged figure
    const Availability week = LastDays(input, 7);
    ASSERT_TRUE(week.percent());
    EXPECT_GE(*week.percent(), 0.0);
    EXPECT_EQ(MakeReport(input).find("-0."), std::string::npos);
}

// The first minutes: an outage under a minute in seconds, beside the share it already costs,
// and the 30- and 90-day charts, with no day yet, say so.
TEST(SiteReportPage, TheFirstMinutesShowSecondsAndSayThereAreNoDaysYet) {
    ReportInput input = Input();
    for (std::int64_t t = kNow - 240; t < kNow; t += 20) {
        input.recent.add(EntryAt(t, t >= kNow - 40));
    }
    input.outage =
        Outage{kNow - 40, "2026-12-16 09:59:20 +08:00", "网页无法访问：超时", 0, kNow - 40};
    const std::string page = MakeReport(input);
    EXPECT_NE(page.find("<td>尚未恢复</td><td>40 秒</td>"), std::string::npos);
    EXPECT_NE(page.find("<td>40 秒</td>"), std::string::npos) << "the 24 hours' time down";
    const std::string noDays =
        "<h2>最近 30 天</h2><p class=\"none\">尚无 30 天的数据：每天一个点，第二天起可见</p>";
    EXPECT_NE(page.find(noDays), std::string::npos);
    EXPECT_NE(page.find("<h2>最近 90 天</h2><p class=\"none\">尚无数据</p>"), std::string::npos);
    EXPECT_EQ(page.find("<svg id=\"days\""), std::string::npos) << "no empty frame";
    // The first day is one point: still no line to draw.
    input.days.push_back({"20261216", 600, 0, 36000, 0, 40, 60});
    EXPECT_NE(MakeReport(input).find(noDays), std::string::npos) << "the first day";
    input.days.insert(input.days.begin(), {"20261215", 1440, 0, 86400, 0, 40, 60});
    EXPECT_EQ(MakeReport(input).find(noDays), std::string::npos) << "the second day draws";
}

TEST(SiteReportPage, SaysTheStateAndTheFiguresAndHoldsNothingFromElsewhere) {
    ReportInput input = Input();
    input.address = "http://www.example.com/?a=<b>";
    for (std::int64_t t = kNow - 3600; t < kNow; t += 60) input.recent.add(EntryAt(t, false));
    input.days.push_back({"20261216", 60, 0, 3600, 0, 40, 40});
    input.outage =
        Outage{kNow - 600, "2026-12-16 09:50:00 +08:00", "网页无法访问：超时", 1, kNow - 600};
    input.outages.push_back({"2026-12-15 08:00:00 +08:00", "2026-12-15 08:47:00 +08:00", 47,
                             "网页运行错误：HTTP 500", 2, 3, 1});
    // Another page's, watched before this one: not this site's.
    input.outages.push_back({"2026-12-14 08:00:00 +08:00", "2026-12-14 09:00:00 +08:00", 60,
                             "网页无法访问：无法连接", 0, 0, 0, "", "", "http://demo.example/"});
    input.certificate = CertificateEnd{kNow + 9 * 86400, "2026-12-25"};
    const std::string page = MakeReport(input);
    EXPECT_EQ(page.find("2026-12-14 08:00:00"), std::string::npos) << "another page's outage";
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(page.find("http://www.example.com/?a=&lt;b&gt;"), std::string::npos);
    EXPECT_EQ(page.find("<b>"), std::string::npos) << "the address is text, not markup";
    EXPECT_NE(page.find("<span class=\"down\">故障</span>，始于 2026-12-16 09:50:00 +08:00"),
              std::string::npos);
    EXPECT_NE(page.find("<tr><td>最近 24 小时</td><td>100.000%</td><td>0 秒</td><td>23 小时"
                        "</td></tr>"),
              std::string::npos);
    EXPECT_NE(page.find("<td>2026-12-15 08:47:00 +08:00</td><td>47 分</td>"), std::string::npos);
    EXPECT_NE(page.find("<td>短信 2 条，运行程序 3 次，重启服务器 1 次</td>"), std::string::npos);
    EXPECT_NE(page.find("<td>尚未恢复</td><td>10 分</td>"), std::string::npos);
    EXPECT_NE(page.find("网站证书到期日：2026-12-25"), std::string::npos);
    for (const char* outside : {"<script", " src=", "href=", "url(", "@import"}) {
        EXPECT_EQ(page.find(outside), std::string::npos) << outside;
    }
    EXPECT_EQ(page.find("<rect class=\"failed\""), std::string::npos) << "no failure in the hour";
}

// An hour of checks, the last half in a deploy: the chart, the day's bar, the availability and
// the table show it, and a page without any maintenance has none of it.
TEST(SiteReportPage, MaintenanceHasItsColourItsTimeAndItsTable) {
    ReportInput input = Input();
    for (std::int64_t t = kNow - 3600; t < kNow; t += 60) {
        CheckEntry entry = EntryAt(t, false);
        entry.inMaintenance = t >= kNow - 1800;
        input.recent.add(entry);
    }
    input.days.push_back({"20261215", 1440, 0, 84600, 0, 40, 40, 1800});
    input.days.push_back({"20261216", 60, 0, 1800, 0, 40, 40, 1800});
    input.maintenanceSpells.push_back(
        {"2026-12-15 03:00:00 +08:00", "2026-12-15 03:30:00 +08:00", 1800, "维护时段"});
    input.maintenance = Spell{"2026-12-16 09:30:00 +08:00", "", 1800, "发布<新版本>"};
    input.maintenanceUntil = "10:15";
    const std::string page = MakeReport(input);
    std::size_t marked = 0;
    for (std::size_t at = 0;
         (at = page.find("<rect class=\"maintenance\" x=\"", at)) != std::string::npos; ++at) {
        ++marked;
    }
    EXPECT_EQ(marked, 6u + 2u) << "six five-minute buckets and two days' bars";
    EXPECT_NE(page.find("<title>20261215，维护 30 分</title>"), std::string::npos);
    EXPECT_NE(page.find("<tr><td>最近 24 小时</td><td>100.000%</td><td>0 秒</td><td>30 分</td>"
                        "<td>23 小时</td></tr>"),
              std::string::npos)
        << "maintenance is neither monitored nor missing";
    EXPECT_NE(page.find("<tr><td>2026-12-16 09:30:00 +08:00</td><td>进行中，至 10:15</td><td>30 "
                        "分</td><td>发布&lt;新版本&gt;</td></tr><tr><td>2026-12-15 03:00:00 "
                        "+08:00</td><td>2026-12-15 03:30:00 +08:00</td><td>30 分</td><td>维护时段"
                        "</td></tr>"),
              std::string::npos)
        << "under way first, then the newest";

    ReportInput none = Input();
    for (std::int64_t t = kNow - 3600; t < kNow; t += 60) none.recent.add(EntryAt(t, false));
    const std::string plain = MakeReport(none);
    for (const char* shown : {"维护", "class=\"maintenance\""}) {
        EXPECT_EQ(plain.find(shown), std::string::npos) << shown;
    }
}

// The charts' numbers are written without printf, and must read as printf writes them: ties
// of the exact value (1.25), ties the product makes (0.15 is just under), signs and sizes.
TEST(SiteReportPage, ChartNumbersAreWrittenAsPrintfWritesThem) {
    std::vector<double> values = {0,         -0.0,  0.05,  0.15,    0.25,    1.25,
                                  2.5,       3.75,  -0.04, -1.25,   99.95,   719.99,
                                  1e15 + .5, 1e300, 0.001, 7.0 / 3, -7.0 / 3};
    std::uint64_t seed = 88172645463325252ULL;  // xorshift: the same values every run
    for (int i = 0; i < 20000; ++i) {
        seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
        const double fraction = static_cast<double>(seed % 100000) / 1000.0;
        values.push_back(i % 2 ? fraction : fraction * 0.01 * static_cast<double>(seed % 1000));
    }
    for (double value : values) {
        for (int decimals : {0, 1, 2, 3, 5}) {
            char expected[512];
            std::snprintf(expected, sizeof expected, "%.*f", decimals, value);
            ASSERT_EQ(report::Fixed(value, decimals), expected) << value << " " << decimals;
        }
    }
}

}  // namespace
}  // namespace brenvolt
