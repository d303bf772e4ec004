// The rules a page is judged by: the statuses that pass, the texts it must not hold, a slow page
// as its own state; and the slow spell on the scripted clock.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "monitor/check/check_verdict.h"
#include "monitor/loop/check_once.h"
#include "monitor/report/report_input.h"
#include "monitor/report/site_report.h"
#include "monitor/words/cause_words.h"
#include "outage_fixture.h"
#include "record/check_record.h"

namespace brenvolt {
namespace {

using testing::Page;
using testing::ReadBytes;
using testing::WriteBytes;

// Both spellings are written as byte escapes, so the encoding this source is saved in can't change
// them: two bytes a character in GBK, three in UTF-8.
const std::string kGbkError = "\xb4\xed\xce\xf3";           // 错误
const std::string kUtf8Error = "\xe9\x94\x99\xe8\xaf\xaf";  // the same in UTF-8

// Takes the answer by value and hands back the changed copy, so it can wrap Page(...) inside a
// table row. Rows without it keep the time Page sets, the 12 ms seen in their cause texts.
HttpAnswer Timed(HttpAnswer answer, int milliseconds) {
    answer.milliseconds = milliseconds;
    return answer;
}

// Marks the answer as one that came after a logon. With a 401 this alone turns the cause from
// advice about Windows authentication into "the NTLM logon was not accepted".
HttpAnswer LoggedOn(HttpAnswer answer) {
    answer.authentication = "NTLM";
    return answer;
}

TEST(PageRules, EachAnswerIsAFailureOfItsKindSlowOrAPass) {
    MonitorSettings settings;
    // Percentages stop at 100, so with 101 the usage figures {10, 40} can't be what decides a row;
    // the page alone does.
    settings.cpuThreshold = 101;
    settings.memoryThreshold = 101;
    PageRules plain{.keyword = "welcome", .utf8Keyword = "welcome"};
    // Copied before anything is added, so both sets ask for the same keyword and differ only in
    // the three rules below.
    PageRules strict = plain;
    // The list is split by a full-width semicolon, as typed on a Chinese keyboard. It replaces the
    // default instead of adding to it: 503 now passes, while 302, which passes under plain, fails.
    strict.accepted = *ParseAcceptedStatuses("200-299；503");
    // One forbidden text is held as a pair, GBK and UTF-8, so a page in either encoding is caught
    // and the cause quotes the same readable word for both.
    strict.forbidden = {{kGbkError, kUtf8Error}};
    strict.slowMilliseconds = 300;
    const struct {
        const char* what;
        // A reference to plain or strict above, not a copy, so both must outlive the table.
        const PageRules& rules;
        HttpAnswer answer;
        CheckResult result;
        bool slow;
        // Empty means the cause is not checked for this row.
        std::string cause;
    } cases[] = {
        {"a page that passes", plain, Page(200, "welcome"), CheckResult::Ok, false, ""},
        {"a 302 passes by default", plain, Page(302, "welcome"), CheckResult::Ok, false, ""},
        {"a 503 fails by default", plain, Page(503, "welcome"), CheckResult::HttpError, false,
         "网页运行错误：HTTP 503，用时 12 ms"},
        {"a 503 accepted", strict, Page(503, "welcome"), CheckResult::Ok, false, ""},
        {"a 302 outside the codes given", strict, Page(302, "welcome"), CheckResult::HttpError,
         false, "网页运行错误：HTTP 302，用时 12 ms"},
        {"a 401 outside them asks who is asking", strict, Page(401, "welcome"),
         CheckResult::HttpError, false,
         "网页要求身份验证（HTTP 401）：重启无济于事；若网站启用了 Windows "
         "身份验证，可能是本机回环检查所致，用时 12 ms"},
        {"a 401 after logging on refused it", strict, LoggedOn(Page(401, "welcome")),
         CheckResult::HttpError, false,
         "网页要求身份验证（HTTP 401）：以 NTLM 登录未被接受，用时 12 ms"},
        {"a forbidden text in GBK", strict, Page(200, "welcome " + kGbkError),
         CheckResult::ForbiddenText, false, "网页含有不应出现的内容：“错误”，用时 12 ms"},
        {"a forbidden text in UTF-8", strict, Page(200, "welcome " + kUtf8Error),
         CheckResult::ForbiddenText, false, "网页含有不应出现的内容：“错误”，用时 12 ms"},
        {"the keyword missing comes first", strict, Page(200, kGbkError),
         CheckResult::KeywordMissing, false, "网页不含关键字：HTTP 200，用时 12 ms"},
        {"over the threshold: slow, no failure", strict, Timed(Page(200, "welcome"), 600),
         CheckResult::Slow, true, ""},
        {"at the threshold: in time", strict, Timed(Page(200, "welcome"), 300), CheckResult::Ok,
         false, ""},
        {"a failure is never slow", strict, Timed(Page(500, "welcome"), 600),
         CheckResult::HttpError, false, "网页运行错误：HTTP 500，用时 600 ms"},
        {"no threshold: never slow", plain, Timed(Page(200, "welcome"), 60000), CheckResult::Ok,
         false, ""},
    };
    // The order of the rules shows in the rows: a page with the forbidden text but no keyword is
    // KeywordMissing, and slowness counts only once the rest has passed, so a 500 taking 600 ms
    // stays HttpError.
    for (const auto& c : cases) {
        const CheckVerdict verdict = JudgeCheck(c.answer, {10, 40}, settings, c.rules);
        EXPECT_EQ(verdict.result, c.result) << c.what;
        EXPECT_EQ(verdict.slow, c.slow) << c.what;
        // A slow page must still be clean, as clean() follows failure and not slowness.
        EXPECT_EQ(verdict.clean(), !IsFailure(c.result)) << c.what;
        if (!c.cause.empty()) {
            // ASSERT and not EXPECT, since the next line dereferences the page; a missing one ends
            // the test here.
            ASSERT_TRUE(verdict.page) << c.what;
            EXPECT_EQ(CauseWords(*verdict.page), c.cause) << c.what;
        }
    }
}

// What a single check says of each rule in force.
TEST(PageRules, ASingleCheckSaysWhatEachRuleFound) {
    MonitorSettings settings;
    settings.url = testing::kPage;
    settings.keyword = "welcome";
    settings.more.slowThreshold = *ParseSlowThreshold("3x");
    PageRules rules{.accepted = *ParseAcceptedStatuses("200-299；503"),
                    .keyword = "welcome",
                    .utf8Keyword = "welcome"};
    rules.forbidden = {{kGbkError, kUtf8Error}, {"Fatal", "Fatal"}};
    rules.fromSettings = true;
    const HttpAnswer answer = Timed(Page(503, "welcome " + kUtf8Error), 700);
    // Judges the same answer afresh under the rules passed in, so the verdict and the printed
    // lines always belong to the same rules.
    const auto lines = [&](const PageRules& in) {
        const SiteCheck check{answer, {10, 40}, JudgeCheck(answer, {10, 40}, settings, in)};
        std::vector<std::string> all = CheckLines(check, settings, in, 200);
        // Drops five lines before the rules and two after them. A line added to CheckLines at
        // either end shifts this window, and both expectations below with it.
        return std::vector<std::string>(all.begin() + 5, all.end() - 2);  // the rules' lines
    };
    EXPECT_EQ(lines(rules),
              (std::vector<std::string>{"正常状态码 200-299；503：HTTP 503 在其中",
                                        "不应包含“错误”：找到", "不应包含“Fatal”：未找到",
                                        "慢响应阈值 3 倍中位数：记录中尚无一天的检测，暂不判断"}))
        << "no threshold in force without the median";
    // Three times a median of 200 ms gives 600. The answer took 700 ms, yet it is not reported as
    // over, because the forbidden UTF-8 text already makes the check a failure.
    rules.slowMilliseconds = 600;
    EXPECT_EQ(lines(rules).back(), "慢响应阈值 3 倍中位数 200 ms（600 ms）：用时 700 ms，未超过")
        << "a failing page is never slow";
}

class SlowPage : public testing::OutageTest {
  protected:
    // Call this before answers(), so the settings are on disk when the first check runs. Each
    // setting is a line of its own ending in \r\n.
    void watch(const std::string& more) {
        settingsActing(false);
        WriteBytes(paths_.moreSettingsFile, more);
    }
    // Checks a minute apart, each taking these milliseconds.
    void answers(const std::vector<int>& milliseconds) {
        for (int taken : milliseconds) {
            system_.answers.push_back(Timed(testing::Good(), taken));
            // The steady clock is set from the time before the check, so each check starts exactly
            // 60 seconds after the last, whatever the check itself did to that clock.
            const std::int64_t started = system_.steady;
            monitor().check();
            system_.clock += 60;
            system_.steady = started + 60 * 1000;
        }
    }
};

// Three slow checks in a row send one message and count no error; two in time end it with one
// more. A slow check between fast ones starts nothing.
TEST_F(SlowPage, ThreeSlowChecksStartASpellAndTwoInTimeEndIt) {
    watch("2`mxyz`300\r\n");
    // The 20 breaks the run after the first 600, so only two slow checks in a row stand at the end
    // and no message is due yet.
    answers({600, 20, 600, 600});
    EXPECT_TRUE(messages().empty());
    // The third in a row starts the spell; the message gives the mean of the run, (600 + 600 +
    // 900) / 3 = 700 ms.
    answers({900});
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(
        messages()[0],
        "Brenvolt监控：http://www.example.com/ 网站响应变慢：最近 3 次平均 700 ms，阈值 300 ms");
    EXPECT_TRUE(monitor().slow());
    EXPECT_EQ(monitor().errorCount(), 0);
    EXPECT_FALSE(monitor().outage());
    EXPECT_TRUE(system_.events.empty()) << "no program for a slow page";
    EXPECT_NE(
        ReadBytes(paths_.metricsFile).find("brenvolt_slow{url=\"http://www.example.com/\"} 1"),
        std::string::npos);
    // Neither 20 has a second fast check right after it, as the 700 comes between them. The last
    // one is the first of the two that end the spell.
    answers({600, 20, 700, 20});
    EXPECT_EQ(messages().size(), 1u) << "one in time, then slow again: still slow";
    answers({30});
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1], "Brenvolt监控：http://www.example.com/ 网站响应已恢复：30 ms");
    EXPECT_FALSE(monitor().slow());
    EXPECT_EQ(linesStarting("网站响应变慢").size(), 1u);
    const std::vector<CheckEntry> day = CheckRecord(paths_.folder).day("20261216");
    const auto slow = std::count_if(day.begin(), day.end(), [](const CheckEntry& entry) {
        return entry.result == CheckResult::Slow;
    });
    // Four slow checks up to the start of the spell (600, 600, 600, 900) and two within it (600,
    // 700). The lone first one is recorded as slow too, though it started nothing.
    EXPECT_EQ(slow, 6);
    EXPECT_EQ(Summarize("20261216", day).failures, 0) << "slow is up";
    ReportContext context;
    context.address = testing::kPage;
    const std::string report = MakeReport(ReadReportInput(paths_, context, system_.now()));
    EXPECT_NE(report.find("<tr><td>最近 24 小时</td><td>100.000%</td><td>0 秒</td><td>6 分</td>"),
              std::string::npos)
        << "six slow checks a minute each, beside no down time: " << report;
}

// In maintenance the spell neither starts nor ends; a failing check breaks the run.
TEST_F(SlowPage, MaintenanceAndFailuresLeaveTheSpellAsItIs) {
    watch("2`mxyz`300\r\n2`whsd`每天 10:00-10:03\r\n");
    // These three checks must fall inside the window 10:00-10:03, so the test depends on where the
    // fixture's clock starts.
    answers({600, 600, 600});
    EXPECT_FALSE(monitor().slow()) << "in maintenance";
    // Two slow, one without an answer, one slow: three slow checks outside the window, but never
    // three in a row. Without the failure the last one would have started a spell.
    answers({600, 600});
    system_.answers.push_back(testing::NoAnswer());
    monitor().check();
    system_.clock += 60;
    answers({600});
    EXPECT_FALSE(monitor().slow()) << "the failure broke the run";
    EXPECT_EQ(linesStarting("网站响应变慢").size(), 0u);
}

// Rules in a file that others can change are not taken: the keyword alone judges.
TEST_F(SlowPage, RulesFromAFileOthersCanChangeAreNotTaken) {
    watch("2`mxyz`300\r\n2`bhbc`welcome\r\n");
    system_.administrator = true;
    // In this descriptor administrators own the file and have full access, but Everyone (WD) may
    // write to it, which is enough for its rules to be refused.
    system_.rules[paths_.moreSettingsFile] = "O:BAD:(A;;FA;;;BA)(A;;FW;;;WD)";
    // If the file were taken, these checks would either fail on the forbidden "welcome" or start a
    // slow spell at 300 ms. Neither happening shows that both rules were dropped.
    answers({600, 600, 600});
    EXPECT_FALSE(monitor().slow());
    EXPECT_EQ(monitor().errorCount(), 0) << "the page holds welcome, which the file forbids";
    EXPECT_EQ(linesStarting("高级设置文件可被非管理员修改").size(), 1u)
        << ::testing::PrintToString(logLines());
}

// "windows" on a server outside a domain: said once, and not with an account in the address.
TEST_F(SlowPage, WindowsLogonOutsideADomainIsSaidOnce) {
    system_.inDomain = false;
    watch("2`yzfs`windows\r\n");
    answers({20, 20});
    EXPECT_EQ(linesStarting("身份验证设为 windows，但本机不在域中").size(), 1u);
    system_.inDomain = true;
    // A new monitor has not yet said anything, so it could log the line again; the count staying
    // at 1 shows that being in a domain is what keeps it silent.
    monitor_.reset();
    answers({20});
    EXPECT_EQ(linesStarting("身份验证设为 windows，但本机不在域中").size(), 1u)
        << "a domain member";
}

// A multiple of the median waits for a day of checks in the record.
TEST_F(SlowPage, AMultipleOfTheMedianWaitsForADayOfChecks) {
    watch("2`mxyz`3x\r\n");
    // These checks give no spell, as there is no median yet, but they are the record from which
    // the later median of 600 ms comes.
    answers({600, 600, 600});
    EXPECT_FALSE(monitor().slow());
    EXPECT_EQ(linesStarting("记录中尚无一天的检测").size(), 1u) << "said once";
    // A day on, the record's median is 600 ms: 3x is 1800 ms.
    system_.pass(24 * 3600);
    monitor_.reset();
    // 1000 ms is under 1800 and counts as in time, so the three checks of 2000 ms make the run and
    // the single message.
    answers({1000, 2000, 2000, 2000});
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].find("阈值 1800 ms"), std::string::npos) << messages()[0];
}

}  // namespace
}  // namespace brenvolt
