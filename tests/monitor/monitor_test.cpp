// The monitoring loop against a scripted machine: what it counts, when it acts, what it logs.
#include "monitor/loop/monitor.h"
#include "record/maintenance_order.h"
#include "record/spell_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "monitor_fixture.h"
#include "support/case_names.h"
#include "settings/setting_names.h"

namespace brenvolt {
namespace {

using testing::Good;
using testing::kPage;
using testing::MonitorTest;
using testing::NoAnswer;
using testing::Page;
using testing::ReadBytes;
using testing::ScriptedSystem;
using testing::WriteBytes;

// The limit of 3 is never reached: two failures make 2, the clean page brings the count to 0, and
// the missing keyword starts again at 1. No outage begins, so no action may run.
TEST_F(MonitorTest, ErrorsOfFailingChecksAddUpAndACleanCheckResetsThem) {
    writeSettings([](PlainSettings& s) { s[setting::kFailureLimit].setText("3"); });
    system_.answers = {NoAnswer(), Page(500, "oops"), Good(), Page(200, "no word here")};
    std::vector<int> counts;
    for (int i = 0; i < 4; ++i) {
        monitor().check();
        counts.push_back(monitor().errorCount());
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 0, 1}));
    EXPECT_EQ(logLines(),
              (std::vector<std::string>{"网页无法访问：超时，用时 8000 ms，累计错误 1/3",
                                        "网页运行错误：HTTP 500，用时 12 ms，累计错误 2/3",
                                        "网站恢复正常：HTTP 200，用时 12 ms",
                                        "网页不含关键字：HTTP 200，用时 12 ms，累计错误 1/3"}));
    EXPECT_TRUE(system_.events.empty());
    // No time-out is set in this test, so the default of 8 seconds has to reach the request.
    EXPECT_EQ(system_.timeouts.front(), 8) << "the page time-out is cs";
}

// At the outage's start the message goes first, then the ladder's first step; the check after
// it that fails takes the next, the restart.
TEST_F(MonitorTest, ReachingTheFailureCountSendsThenClimbsTheLadderAStepAtEachCheck) {
    writeSettings([](PlainSettings& s) {
        s[setting::kFailureLimit].setText("2");
        s[setting::kRunProgram].setChecked(true);
        s[setting::kProgramPath].setText("C:\\tools\\restart site.bat");
        s[setting::kSms].setChecked(true);
        s[setting::kGateways].setText("http://sms.example/send?key=secret&m={msg}");
        s[setting::kRestart].setChecked(true);
    });
    system_.answers = {Page(503, ""), Page(503, ""), Page(503, ""), Page(503, "")};
    monitor().check();
    EXPECT_TRUE(system_.events.empty());
    // The second failure reaches the limit of 2: the outage starts, and in this one check the
    // message is sent and the program is started.
    monitor().check();
    EXPECT_EQ(system_.events, (std::vector<std::string>{"start C:\\tools\\restart site.bat"}));
    // The start of the outage uses up the count, so it is back at 0 and not at 2.
    EXPECT_EQ(monitor().errorCount(), 0);
    // Two requests for the page and then one to the gateway. The size is asserted because the
    // lines below read the third.
    ASSERT_EQ(system_.requests.size(), 3u);
    EXPECT_TRUE(system_.requests[2].starts_with("http://sms.example/send?key=secret&m=Brenvolt"));
    EXPECT_NE(system_.requests[2].find("503"), std::string::npos) << system_.requests[2];

    monitor().check();
    EXPECT_EQ(system_.events,
              (std::vector<std::string>{"start C:\\tools\\restart site.bat", "restart"}));
    EXPECT_TRUE(logSaysInOrder(
        {"网站故障开始：累计 2 次错误，首次：网页运行错误：HTTP 503，用时 12 ms",
         "短信通知：网关 http://sms.example：已送达（HTTP 200）",
         "自动修复：运行指定程序，30 秒后检验", "运行指定程序 C:\\tools\\restart site.bat：已启动",
         "自动修复：运行指定程序后网站仍未恢复", "自动修复：重启服务器，30 秒后检验",
         "重启服务器：已发出重启命令"}));
    // The gateway's address carries a key in its query. The log may name the gateway by scheme and
    // host only.
    for (const std::string& line : logLines()) {
        EXPECT_EQ(line.find("secret"), std::string::npos) << "no key in the log: " << line;
    }
    monitor().check();
    EXPECT_EQ(system_.events.size(), 2u) << "the ladder is over: nothing more runs";
    EXPECT_TRUE(
        logSaysInOrder({"重启服务器后仍未恢复", "自动修复未成功，已停止自动处理，请人工处理"}));
}

TEST_F(MonitorTest, ProcessorAndMemoryLoadCountOneErrorEachAtTheirThreshold) {
    writeSettings([](PlainSettings& s) {
        s[setting::kFailureLimit].setText("9");
        s[setting::kCpuThreshold].setText("90");
        s[setting::kMemoryThreshold].setText("80");
    });
    // One pair of processor and memory load for each check, matched by position with the answers
    // below. A load equal to its threshold counts, and one that could not be measured does not.
    system_.loads = {{89, 79}, {90, 79}, {95, 80}, {std::nullopt, 10}};
    system_.answers = {Good(), Good(), NoAnswer(), Good()};
    std::vector<int> counts;
    for (int i = 0; i < 4; ++i) {
        monitor().check();
        counts.push_back(monitor().errorCount());
    }
    // Check 1 is below both thresholds, 89 and 79. Check 2 counts the processor at 90. Check 3
    // adds the page, the processor at 95 and the memory at 80, so 1 becomes 4. Check 4 has no
    // processor figure and a good page, which clears the count. The limit of 9 keeps an outage
    // from starting in between.
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 4, 0}));
    const std::vector<std::string> lines = logLines();
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "CPU占用率 90%，累计错误 1/9", "网页无法访问：超时，用时 8000 ms，累计错误 2/9",
                  "CPU占用率 95%，累计错误 3/9", "内存占用率 80%，累计错误 4/9",
                  "网站恢复正常：HTTP 200，用时 12 ms"}));
}

// A check that finds more than the count has room for says no count above its limit: what it
// found past it is named with the error that reached it.
TEST_F(MonitorTest, NoCountIsSaidAboveItsLimit) {
    writeSettings([](PlainSettings& s) {
        s[setting::kFailureLimit].setText("3");
        s[setting::kCpuThreshold].setText("90");
        s[setting::kMemoryThreshold].setText("80");
    });
    // The first check leaves the count at 1. In the second the page makes it 2 and the processor
    // 3, the limit; the memory would make it 4, so it shares the processor's line instead of
    // getting one of its own.
    system_.loads = {{10, 10}, {95, 85}};
    system_.answers = {NoAnswer(), NoAnswer()};
    monitor().check();
    monitor().check();
    const std::vector<std::string> lines = logLines();
    // Stops here if lines are missing, since the indexes below reach the fourth line.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[1], "网页无法访问：超时，用时 8000 ms，累计错误 2/3");
    EXPECT_EQ(lines[2], "CPU占用率 95%；内存占用率 85%，累计错误 3/3");
    EXPECT_TRUE(lines[3].starts_with("网站故障开始")) << lines[3];
}

TEST_F(MonitorTest, KeywordIsFoundAsAnsiBytesOrAsUtf8) {
    // The keyword is set in ANSI bytes. The first page holds the same bytes, the second the same
    // word in UTF-8, which matches only after a conversion, and the third holds neither and is the
    // one that counts an error.
    writeSettings([](PlainSettings& s) { s[setting::kKeyword].setText("\xbb\xb6\xd3\xad"); });
    system_.answers = {Page(200, "<p>\xbb\xb6\xd3\xad</p>"),
                       Page(200, "<p>\xe6\xac\xa2\xe8\xbf\x8e</p>"), Page(200, "<p>welcome</p>")};
    std::vector<int> counts;
    for (int i = 0; i < 3; ++i) {
        monitor().check();
        counts.push_back(monitor().errorCount());
    }
    EXPECT_EQ(counts, (std::vector<int>{0, 0, 1}));
}

// One restart an outage; and between outages the guard holds for 30 minutes, also for a new
// monitor after the machine came back.
TEST_F(MonitorTest, RestartHappensAtMostOnceInThirtyMinutesEvenAcrossARestart) {
    writeSettings([](PlainSettings& s) {
        s[setting::kFailureLimit].setText("1");
        s[setting::kRestart].setChecked(true);
    });
    // With a limit of 1 the first failure starts an outage and restarts the machine, the second
    // finds the ladder used up, the good page ends the outage and the last failure starts another.
    system_.answers = {NoAnswer(), NoAnswer(), Good(), NoAnswer()};
    monitor().check();
    monitor().check();
    EXPECT_EQ(system_.events, std::vector<std::string>{"restart"}) << "one in an outage";
    monitor().check();  // back
    // The scripted clock stands still during checks, so the new outage begins exactly 29 minutes
    // after the restart, one minute too early for the next.
    system_.clock += 29 * 60;
    monitor().check();
    EXPECT_EQ(system_.events, std::vector<std::string>{"restart"});
    EXPECT_EQ(logLinesSaying("重启服务器：未执行，距上次重启不足30分钟"), 1u);

    // A new monitor after the machine came back still knows when it last restarted it.
    system_.answers = {Good(), NoAnswer()};
    // A second monitor on the same paths has none of the first one's memory. What it knows of the
    // restart it can only have from the files.
    Monitor afterRestart(system_, paths_);
    ASSERT_TRUE(afterRestart.loadSettings());
    afterRestart.check();
    // Now 31 minutes have passed since the restart. The good page before this ended the refused
    // outage, so the failure that follows starts a fresh one and its restart is allowed.
    system_.clock += 2 * 60;
    afterRestart.check();
    EXPECT_EQ(system_.events, (std::vector<std::string>{"restart", "restart"}));
}

TEST_F(MonitorTest, ARestartRecordThatHoldsNoTimeCountsAsARestartJustNow) {
    writeSettings([](PlainSettings& s) {
        s[setting::kFailureLimit].setText("1");
        s[setting::kRestart].setChecked(true);
    });
    // A record that exists but holds no readable time. Taking it for no restart at all would lift
    // the guard, so the 30 minutes run from the moment it is found.
    WriteBytes(paths_.rebootRecord, "x");
    system_.answers = {NoAnswer(), NoAnswer(), NoAnswer()};
    monitor().check();
    EXPECT_TRUE(system_.events.empty());
    EXPECT_NE(logLines().back().find("无法读取，30分钟内不重启"), std::string::npos)
        << logLines().back();
    // All three failures belong to one outage. The restart is refused at 0 and 29 minutes and runs
    // at 31, so a refusal for this reason does not use up the step.
    system_.clock += 29 * 60;
    monitor().check();
    EXPECT_TRUE(system_.events.empty());
    system_.clock += 2 * 60;
    monitor().check();
    EXPECT_EQ(system_.events, std::vector<std::string>{"restart"});
}

TEST_F(MonitorTest, RunLogsStartAndStopAndTakesChangedSettingsAtTheNextCheck) {
    writeSettings([](PlainSettings& s) { s[setting::kInterval].setText("5"); });
    // The third wait answers that it is time to stop, so the loop makes three checks.
    system_.stopAfterWaits = 3;
    // Runs inside the wait after the first check, so the second check is the first to meet the new
    // file. The new keyword is also on the scripted page, which keeps every check passing and the
    // log free of errors.
    system_.onWait = [this](int wait) {
        if (wait == 1)
            writeSettings([](PlainSettings& s) {
                s[setting::kInterval].setText("7");
                s[setting::kUrl].setText("http://www.example.com/");
                s[setting::kKeyword].setText("home");
            });
    };
    Monitor loop(system_, paths_);
    EXPECT_EQ(loop.run(), 0);
    // The first wait is 5000 - 12 ms. The next two are 7000 - 12 ms, so the new interval already
    // holds for the wait right after the check that took it.
    EXPECT_EQ(system_.waited, (std::vector<std::int64_t>{4988, 6988, 6988}))
        << "each check's 12 ms come off the wait";
    const std::vector<std::string> lines = logLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.front().find("以当前用户的进程运行"), std::string::npos) << lines.front();
    EXPECT_TRUE(logSaysInOrder({"监控启动：监控 http://www.example.com/，间隔 5 秒",
                                "设置文件已更改，使用新的设置", "监控停止"}));
}

// With checks ten minutes apart, --maintenance is heard while the monitor waits: its start and
// its end are said and shown then, and the checks keep their times.
TEST_F(MonitorTest, AMaintenanceOrderIsTakenAtOnceBetweenChecks) {
    writeSettings([](PlainSettings& s) { s[setting::kInterval].setText("600"); });
    system_.stopAfterWaits = 2;
    // Each figure counts from where the wait was last taken up: the first order comes 30 seconds
    // into it, the second 60 seconds after that, 90 seconds in all.
    system_.ordersInWait = {30 * 1000, 60 * 1000};
    std::size_t checksWhenOrdered = 0;
    std::string metricsInMaintenance;
    system_.onOrder = [&](int told) {
        if (told == 1) {
            // The clock stands at 10:00:40 here, so twenty minutes lead to 10:20:40, which the log
            // says as 10:20.
            ASSERT_TRUE(WriteMaintenanceOrder(paths_, {system_.clock + 20 * 60, "发布"}));
            return;
        }
        // Read before the order is removed, while the first one is in force: the number of
        // requests shows whether a check ran in between, and the metrics whether the maintenance
        // was shown at once.
        checksWhenOrdered = system_.requests.size();
        metricsInMaintenance = ReadBytes(paths_.metricsFile);
        ASSERT_TRUE(RemoveMaintenanceOrder(paths_));
    };
    Monitor loop(system_, paths_);
    EXPECT_EQ(loop.run(), 0);
    EXPECT_EQ(checksWhenOrdered, 1u) << "the order was taken before the next check";
    EXPECT_NE(metricsInMaintenance.find("brenvolt_maintenance{url=\"http://www.example.com/\"} 1"),
              std::string::npos)
        << metricsInMaintenance;
    EXPECT_TRUE(logSaysInOrder({"维护开始：至 10:20（发布）", "维护结束"}));
    // The scripted machine writes down only a wait that runs to its end. The first is what was
    // left after both orders, 600000 - 12 - 90000 = 509988 ms; starting the interval anew after an
    // order would give a larger figure.
    EXPECT_EQ(system_.waited, (std::vector<std::int64_t>{600000 - 12 - 90000, 600000 - 12}))
        << "the second check came when it was due";
    EXPECT_EQ(system_.requests.size(), 2u);
    const std::vector<Spell> spells = ReadMaintenanceSpells(paths_, {"2026"}, 10);
    ASSERT_EQ(spells.size(), 1u);
    EXPECT_EQ(spells[0].seconds, 60) << "from the order to its end";
}

TEST_F(MonitorTest, MissingOrWrongSettingsAreLoggedAndEndTheMonitor) {
    // No settings have been written yet, so this monitor finds no file at all. Each monitor below
    // meets another kind of bad settings, and each run must end with 1.
    Monitor withoutFile(system_, paths_);
    EXPECT_EQ(withoutFile.run(), 1);
    EXPECT_TRUE(logLines().back().starts_with("找不到设置文件")) << logLines().back();

    writeSettings([](PlainSettings& s) { s[setting::kUrl].setText("http://"); });
    Monitor wrong(system_, paths_);
    EXPECT_EQ(wrong.run(), 1);
    EXPECT_EQ(logLines().back(), "设置不正确：监控网址不正确，监控结束");
    // Settings that are refused must end the run before the page is asked for even once.
    EXPECT_TRUE(system_.requests.empty());

    WriteBytes(paths_.settingsFile, "2`url`http://www.example.com/\r\n\r\n");
    Monitor unreadable(system_, paths_);
    EXPECT_EQ(unreadable.run(), 1);
    EXPECT_EQ(logLines().back(),
              "设置文件第 2 行无法读取（List index out of bounds "
              "(0)），请在控制台中重新保存设置，监控结束")
        << "the reader's own words inside, the line and what to do around them";
}

TEST_F(MonitorTest, SettingsThatGoWrongOrMissingLaterLeaveTheLastGoodOnesInForce) {
    writeSettings([](PlainSettings&) {});
    // Seven waits and so seven checks, enough for each change below to be met by at least two
    // checks.
    system_.stopAfterWaits = 7;
    // The keyword is blank for checks 2 and 3, the file is gone for checks 4 and 5, and a good
    // file with a new interval is there from check 6 on.
    system_.onWait = [this](int wait) {
        if (wait == 1) writeSettings([](PlainSettings& s) { s[setting::kKeyword].setText(""); });
        if (wait == 3) std::filesystem::remove(paths_.settingsFile);
        if (wait == 5) writeSettings([](PlainSettings& s) { s[setting::kInterval].setText("9"); });
    };
    Monitor loop(system_, paths_);
    EXPECT_EQ(loop.run(), 0);
    EXPECT_EQ(system_.requests.size(), 7u) << "every check went on";
    // Two checks ran while the file was in this state, yet the line is written once, so an
    // unchanged fault does not fill the log.
    EXPECT_EQ(logLinesSaying("设置不正确：关键字不能为空，继续使用上次的设置"), 1u) << "said once";
    EXPECT_TRUE(
        logSaysInOrder({"设置不正确：关键字不能为空", "找不到设置文件", "设置文件已恢复正常"}));
    const std::vector<std::string> lines = logLines();
    const auto missing = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("找不到设置文件");
    });
    ASSERT_NE(missing, lines.end());
    EXPECT_TRUE(missing->ends_with("，继续使用上次的设置")) << *missing;
    const auto back = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("设置文件已恢复正常");
    });
    ASSERT_NE(back, lines.end());
    EXPECT_NE(back->find("间隔 9 秒"), std::string::npos) << *back;
    // The interval of the file that came back is in use: 9000 ms less the 12 ms of the answer.
    EXPECT_EQ(system_.waited.back(), 9000 - 12);
}

TEST_F(MonitorTest, AChecksOwnTimeComesOffTheWaitToTheMillisecond) {
    writeSettings([](PlainSettings& s) { s[setting::kInterval].setText("3"); });
    // The steady clock moves on by each answer's milliseconds, which is how the loop learns what a
    // check took.
    system_.answers = {Page(200, "welcome"), Page(200, "welcome")};
    system_.answers[0].milliseconds = 1900;
    system_.answers[1].milliseconds = 3500;
    system_.stopAfterWaits = 2;
    Monitor loop(system_, paths_);
    EXPECT_EQ(loop.run(), 0);
    // 3000 - 1900 leaves 1100 ms. The second check took 3500 ms, longer than the interval, and the
    // wait is then 0 and not negative.
    EXPECT_EQ(system_.waited, (std::vector<std::int64_t>{1100, 0}));
}

// jg 120, err 3: a pass, three failures (8 s each), a pass. With qrjg 10 the failures after the
// first come 10 s apart, from the start of one check to the next, until the outage starts.
TEST_F(MonitorTest, AFailureIsConfirmedAtTheConfirmationInterval) {
    // A good page takes 12 ms, so 120000 - 12 = 119988, and a time-out 8000 ms, so 120000 - 8000 =
    // 112000. Confirming every 10 seconds leaves 10000 - 8000 = 2000 ms after the first and second
    // failures. The third starts the outage, and the full interval is back.
    const struct {
        const char* more;
        std::vector<std::int64_t> waited;
    } cases[] = {
        {"", {119988, 112000, 112000, 112000, 119988}},
        {"2`qrjg`10\r\n", {119988, 2000, 2000, 112000, 119988}},
        {"2`qrjg`abc\r\n", {119988, 112000, 112000, 112000, 119988}},
        // Above the interval it would confirm later than the interval: it never waits longer.
        {"2`qrjg`86400\r\n", {119988, 112000, 112000, 112000, 119988}},
    };
    for (const auto& example : cases) {
        writeSettings([](PlainSettings& s) {
            s[setting::kInterval].setText("120");
            s[setting::kFailureLimit].setText("3");
        });
        WriteBytes(paths_.moreSettingsFile, example.more);
        // The scripted machine stops once this list holds five waits. Left full from the case
        // before, it would end the next run at its first wait.
        system_.waited.clear();
        // The good page at the end closes the outage, so the next case does not begin inside one.
        system_.answers = {Good(), NoAnswer(), NoAnswer(), NoAnswer(), Good()};
        system_.stopAfterWaits = 5;
        Monitor loop(system_, paths_);
        EXPECT_EQ(loop.run(), 0);
        EXPECT_EQ(system_.waited, example.waited) << example.more;
    }
    // A confirmation interval that is no number is not only passed over: the log says so and names
    // what is used instead.
    EXPECT_NE(ReadBytes(paths_.logFile).find("故障确认间隔“abc”不是正整数，按检测时间间隔确认故障"),
              std::string::npos);
}

TEST_F(MonitorTest, ValuesPastWhatTheMonitorHonoursAreHeldToItsLimitsAndShown) {
    writeSettings([](PlainSettings& s) {
        s[setting::kInterval].setText("2147483647");
        s[setting::kTimeout].setText("2147483647");
        s[setting::kFailureLimit].setText("2147483647");
    });
    Monitor loop(system_, paths_);
    // The machine stops at the first wait by default, so this run makes a single check, whose
    // time-out and wait are looked at below.
    EXPECT_EQ(loop.run(), 0);
    EXPECT_EQ(system_.timeouts.front(), kMaxTimeoutSeconds);
    // The limit is a day: 86400 × 1000 - 12 = 86399988 ms.
    EXPECT_EQ(system_.waited.front(), std::int64_t{kMaxIntervalSeconds} * 1000 - 12);
    EXPECT_NE(logLines().front().find("间隔 86400 秒，超时 600 秒，错误次数 1000000"),
              std::string::npos)
        << logLines().front();
}

TEST_F(MonitorTest, EveryFormOfAValueItCannotHonourIsHeldOrReplacedAndSaid) {
    // Numbers may also be hexadecimal with a dollar sign: $1E is 30. What lies outside the range
    // goes to its nearer end, also where the number is too large for 32 or even 64 bits, and only
    // text that is no number falls back to the default of 8.
    const struct {
        const char* given;
        int taken;
        const char* said;  // nullptr: taken as it stands, nothing said
    } cases[] = {
        {"30", 30, nullptr},
        {"$1E", 30, nullptr},
        {"2147483647", kMaxTimeoutSeconds, "超时设置为 2147483647，超出范围，按 600 秒"},
        {"2147483648", kMaxTimeoutSeconds, "超时设置为 2147483648，超出范围，按 600 秒"},
        {"99999999999999999999", kMaxTimeoutSeconds, "超出范围，按 600 秒"},
        {"-3", 1, "超时设置为 -3，超出范围，按 1 秒"},
        {"0", 1, "超时设置为 0，超出范围，按 1 秒"},
        {"abc", 8, "超时设置为“abc”，不是整数，按默认值 8 秒"},
    };
    for (const auto& example : cases) {
        writeSettings([&](PlainSettings& s) { s[setting::kTimeout].setText(example.given); });
        const SettingsReading reading = ReadMonitorSettings(paths_.settingsFile);
        ASSERT_TRUE(reading.settings) << example.given;
        EXPECT_EQ(reading.settings->timeoutSeconds, example.taken) << example.given;
        // A value taken as it stands must leave no note, not even a harmless one. The cases after
        // this need exactly one.
        if (!example.said) {
            EXPECT_TRUE(reading.settings->notes.empty()) << example.given;
            continue;
        }
        ASSERT_EQ(reading.settings->notes.size(), 1u) << example.given;
        EXPECT_NE(reading.settings->notes[0].find(example.said), std::string::npos)
            << reading.settings->notes[0];
    }
    // The cases above ask the reader alone. This run shows that its note also reaches the log, in
    // the line written at the start.
    writeSettings([](PlainSettings& s) { s[setting::kTimeout].setText("-3"); });
    Monitor loop(system_, paths_);
    EXPECT_EQ(loop.run(), 0);
    EXPECT_NE(logLines().front().find("超时 1 秒，错误次数 3（超时设置为 -3，超出范围，按 1 秒）"),
              std::string::npos)
        << logLines().front();
}

// The page, the look at the server, the outage's alert through the gateway and the report it
// makes: each part of the check tells the watch that it begins, so that none can hang longer
// than the rule allows.
TEST_F(MonitorTest, EachPartOfACheckTellsTheWatchThatItBegins) {
    writeSettings([](PlainSettings& s) {
        s[setting::kFailureLimit].setText("1");
        s[setting::kSms].setChecked(true);
        s[setting::kGateways].setText("http://sms.example/send?m={msg}");
    });
    // One failure is enough with a limit of 1, so this single check goes through the page, the
    // look at the server, the message and the report.
    system_.answers.push_back(NoAnswer());
    monitor().check();
    const std::vector<std::string>& parts = system_.parts;
    const std::vector<std::string> done = {"get " + std::string(kPage), "look at the server",
                                           "get http://sms.example/send?m="};
    // The search for each part starts behind the one found before, so the three are checked for
    // their order as well as for being there.
    std::size_t at = 0;
    for (const std::string& part : done) {
        const auto found =
            std::find_if(parts.begin() + static_cast<std::ptrdiff_t>(at), parts.end(),
                         [&](const std::string& p) { return p.starts_with(part); });
        ASSERT_NE(found, parts.end()) << part;
        at = static_cast<std::size_t>(found - parts.begin());
        // The line below looks at the entry before this one, so there has to be one.
        ASSERT_GT(at, 0u);
        EXPECT_EQ(parts[at - 1], "part begins") << "the watch was told before: " << part;
        ++at;
    }
    // The report follows the alert, its part begun after the alert's request.
    ASSERT_FALSE(parts.empty());
    // Making the report leaves no entry of its own in this list. All that can be seen of it is a
    // beginning with nothing behind it, and the file checked next.
    EXPECT_EQ(parts.back(), "part begins");
    EXPECT_TRUE(std::filesystem::exists(paths_.reportFile)) << "the report was made";
}

TEST_F(MonitorTest, EachCheckThatEndsSaysHowSoonTheNextMustEndForTheMonitorToStillCheck) {
    // With these values the allowed silence is 3 × 60 + 3 × 10 + 30 = 240 seconds, given in
    // milliseconds below.
    writeSettings([](PlainSettings& s) {
        s[setting::kInterval].setText("60");
        s[setting::kTimeout].setText("10");
    });
    system_.stopAfterWaits = 2;
    Monitor loop(system_, paths_);
    EXPECT_EQ(loop.run(), 0);
    // At the start and after each of the two checks: three intervals, three time-outs (the page,
    // a message of the outage, one of the certificate) and half a minute for the rest.
    EXPECT_EQ(system_.allowedSilences, (std::vector<std::int64_t>{240000, 240000, 240000}));
    // Watched from before the start is written: writing the log or the record may hang too.
    EXPECT_EQ(system_.reportedBeforeTheWatch, 0u);
    // Without this the check above would prove nothing, since a run that reported no event at all
    // would pass it too.
    EXPECT_FALSE(system_.reported.empty());
}

TEST_F(MonitorTest, OnlyAnAnswerFrom200To399IsAPage) {
    // High enough that the five failures start no outage. An outage would put the count back to 0
    // and break the comparison with the count before.
    writeSettings([](PlainSettings& s) { s[setting::kFailureLimit].setText("100"); });
    // The body holds the keyword in every case, so the status alone decides. The values sit on
    // both sides of the two ends, 199 and 400 outside, 200 and 399 inside.
    for (const int status : {0, 101, 199, 400, 503}) {
        system_.answers = {Page(status, "<p>welcome home</p>")};
        const int before = monitor().errorCount();
        monitor().check();
        EXPECT_EQ(monitor().errorCount(), before + 1) << status;
    }
    // The first of these clears the five errors collected above, and the others must leave the
    // count at 0.
    for (const int status : {200, 204, 304, 399}) {
        system_.answers = {Page(status, "<p>welcome home</p>")};
        monitor().check();
        EXPECT_EQ(monitor().errorCount(), 0) << status;
    }
}

TEST_F(MonitorTest, AProgramPathWithAQuoteIsNotRun) {
    writeSettings([](PlainSettings& s) {
        s[setting::kFailureLimit].setText("1");
        s[setting::kRunProgram].setChecked(true);
        // Read as a command line, the quoted part would be the program to run and the rest only
        // its argument, so the path is refused as a whole and not cut apart.
        s[setting::kProgramPath].setText("\"C:\\Users\\Public\\evil.exe\" C:\\tools\\fix.exe");
        s[setting::kRestart].setChecked(true);
    });
    system_.answers = {NoAnswer(), NoAnswer()};
    monitor().check();
    monitor().check();
    EXPECT_EQ(system_.events, std::vector<std::string>{"restart"}) << "the next step runs";
    EXPECT_EQ(logLinesSaying("运行指定程序 \"C:\\Users\\Public\\evil.exe\" C:\\tools\\fix.exe："
                             "拒绝运行：程序路径中含有引号"),
              1u);
}

TEST_F(MonitorTest, NoRestartWhenItsTimeCannotBeRecorded) {
    writeSettings([](PlainSettings& s) {
        s[setting::kFailureLimit].setText("1");
        s[setting::kRestart].setChecked(true);
    });
    // The folder is never made, so the record cannot be written. A restart whose time is not kept
    // would leave the 30-minute guard with nothing to count from, so the machine must not be
    // restarted. The path is changed before monitor() first builds the monitor from it.
    paths_.rebootRecord = folder_.file("missing") + "/brenvolt-reboot.txt";
    system_.answers = {NoAnswer()};
    monitor().check();
    EXPECT_TRUE(system_.events.empty());
    EXPECT_TRUE(logLines().back().starts_with("重启服务器：未执行，无法记录这次重启的时间"))
        << logLines().back();
}

TEST_F(MonitorTest, AStopDuringACheckCountsNothingAndRunsNoAction) {
    writeSettings([](PlainSettings& s) {
        s[setting::kFailureLimit].setText("1");
        s[setting::kRestart].setChecked(true);
    });
    // This is how a request ends when the monitor is told to stop while it is under way. With a
    // limit of 1, counting it as a failure would restart the machine.
    HttpAnswer cancelled;
    cancelled.failure = RequestFailure::Cancelled;
    system_.answers = {cancelled};
    monitor().check();
    EXPECT_EQ(monitor().errorCount(), 0);
    EXPECT_TRUE(system_.events.empty());
    EXPECT_TRUE(logLines().empty());
}

TEST_F(MonitorTest, AsAServiceItSaysSoAndReportsStartActionsAndStopToTheEventLog) {
    writeSettings([](PlainSettings& s) {
        s[setting::kFailureLimit].setText("1");
        s[setting::kRunProgram].setChecked(true);
        s[setting::kProgramPath].setText("C:\\tools\\fix.exe");
        s[setting::kSms].setChecked(true);
        s[setting::kGateways].setText("http://sms.example/send?m={msg}");
    });
    // The gateway refuses the message, which makes that event an error. A message that arrived
    // would not show this severity.
    system_.gatewayStatus = 500;
    system_.answers = {NoAnswer()};
    Monitor service(system_, paths_, MonitorMode::Service);
    EXPECT_EQ(service.run(), 0);
    EXPECT_NE(logLines().front().find("作为系统服务运行"), std::string::npos) << logLines().front();

    std::vector<std::pair<EventSeverity, std::string>> reported;
    // Only the words before the first full-width colon are compared, since addresses and details
    // follow it. An event without a colon is kept whole, because the search then gives the largest
    // position.
    for (const auto& entry : system_.reported) {
        reported.emplace_back(entry.severity, entry.text.substr(0, entry.text.find("：")));
    }
    using enum EventSeverity;
    // The order matters too: the outage is reported first, then the message, then the program. An
    // action that ran is a warning, while an outage and a message that did not arrive are errors.
    EXPECT_EQ(reported, (std::vector<std::pair<EventSeverity, std::string>>{
                            {Information, "监控启动"},
                            {Error, "网站故障开始"},
                            {Error, "短信通知"},
                            {Warning, "运行指定程序 C:\\tools\\fix.exe"},
                            {Information, "监控停止"}}));
    EXPECT_EQ(system_.reported[2].text, "短信通知：网关 http://sms.example：未送达：HTTP 500");
}

TEST_F(MonitorTest, SettingsThatStopTheMonitorAreAnErrorInTheEventLog) {
    writeSettings([](PlainSettings& s) { s[setting::kKeyword].setText(""); });
    Monitor service(system_, paths_, MonitorMode::Service);
    // The run ends before it has begun to monitor, so the event log gets this one error and
    // neither a start nor a stop.
    EXPECT_EQ(service.run(), 1);
    ASSERT_EQ(system_.reported.size(), 1u);
    EXPECT_EQ(system_.reported[0].severity, EventSeverity::Error);
    EXPECT_EQ(system_.reported[0].text, "设置不正确：关键字不能为空，监控结束");
}

// A "?" or "#" in the password belongs to the password, as the request sends it: never shown.
class CredentialsTest : public MonitorTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CredentialsTest, AUserNameAndPasswordInTheAddressReachNeitherTheLogNorTheMessage) {
    const std::string password = GetParam();
    const std::string page = "http://admin:" + password + "@www.example.com/";
    writeSettings([&](PlainSettings& s) {
        s[setting::kUrl].setText(page);
        s[setting::kFailureLimit].setText("1");
        s[setting::kSms].setChecked(true);
        s[setting::kGateways].setText("http://sms.example/send?m={msg}&u={url}");
    });
    // No answer is scripted for the page. Its address carries a user name and so is not the one
    // the machine knows as the page: it gets the gateway's answer, HTTP 200 with a body that lacks
    // the keyword. That failure starts the outage and sends the message, which makes the second
    // request.
    system_.stopAfterWaits = 1;
    Monitor loop(system_, paths_);
    EXPECT_EQ(loop.run(), 0);
    ASSERT_EQ(system_.requests.size(), 2u);
    EXPECT_EQ(system_.requests[0], page) << "the page is asked for as it is";
    EXPECT_NE(system_.requests[1].find("www.example.com"), std::string::npos);
    // Only the first four characters are looked for, so a password shown in part is found as well:
    // of secret, secr.
    const std::string pass = password.substr(0, 4);
    // The places where the address could come out: the message, the log, the metrics and the
    // report.
    for (const std::string& said : {system_.requests[1], ReadBytes(paths_.logFile),
                                    ReadBytes(paths_.metricsFile), ReadBytes(paths_.reportFile)}) {
        EXPECT_EQ(said.find(pass), std::string::npos) << said.substr(0, 400);
        EXPECT_EQ(said.find("admin"), std::string::npos) << said.substr(0, 400);
    }
    // The address is still named, only without the user name and password, so the log keeps saying
    // what is monitored.
    EXPECT_NE(ReadBytes(paths_.logFile).find("监控 http://www.example.com/"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Passwords, CredentialsTest,
                         ::testing::Values("secret", "pa?ss", "pa#ss?x=1"));

// Runs as administrator, where the monitor judges who could change the program, its folders and
// its own files before it acts. The program and the restart are both on, so a test can tell a
// refusal of the program alone, which leaves the restart, from one that stops everything.
class TrustedFilesTest : public MonitorTest {
  protected:
    void SetUp() override {
        writeSettings([](PlainSettings& s) {
            s[setting::kFailureLimit].setText("1");
            s[setting::kRunProgram].setChecked(true);
            s[setting::kProgramPath].setText("C:\\tools\\fix.exe");
            s[setting::kRestart].setChecked(true);
        });
        // The rules are judged only with these rights. Without them, every test below that expects
        // a refusal would see the program run.
        system_.administrator = true;
        // As Windows has the root of C:: users may make folders there, nothing more.
        system_.rules["C:\\"] = "O:BAD:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;;LC;;;AU)";
        // One failure for each check that climb() makes. A test that needs another course replaces
        // these answers before it climbs.
        system_.answers = {NoAnswer(), NoAnswer()};
    }
    // The outage's start and the check after the program's step: the ladder's two steps.
    void climb() {
        monitor().check();
        monitor().check();
    }
};

TEST_F(TrustedFilesTest, AProgramOutOfNonAdministratorsReachRuns) {
    // The case the refusals below are measured against: with no rule changed, both steps run in
    // their order.
    climb();
    EXPECT_EQ(system_.events, (std::vector<std::string>{"start C:\\tools\\fix.exe", "restart"}));
}

TEST_F(TrustedFilesTest, AProgramOthersCouldChangeIsNotRunTheOtherActionsAre) {
    // AU stands for all signed-in users, who may change the folder here. Whoever can do that can
    // put another program in its place, so the folder counts as much as the program itself.
    system_.rules["C:\\tools"] = "O:BAD:P(A;;FA;;;BA)(A;;0x1301bf;;;AU)";
    climb();
    EXPECT_EQ(system_.events, std::vector<std::string>{"restart"});
    EXPECT_EQ(logLinesSaying(
                  "运行指定程序 C:\\tools\\fix.exe：拒绝运行指定程序：C:\\tools可被非管理员修改"),
              1u);

    // The folder is in order again and the program itself is the trouble: an ordinary user owns it
    // and has full access to it.
    system_.rules.erase("C:\\tools");
    system_.rules["C:\\tools\\fix.exe"] = "O:S-1-5-21-1-2-3-1001D:(A;;FA;;;S-1-5-21-1-2-3-1001)";
    // The first check of this climb only closes the old outage. The second starts the new one,
    // whose first step is the program again.
    system_.answers = {Good(), NoAnswer()};  // the outage ends, and another begins
    system_.clock += 3600;
    climb();
    EXPECT_EQ(logLinesSaying("运行指定程序 C:\\tools\\fix.exe：拒绝运行指定程序：C:\\tools\\fix."
                             "exe可被非管理员修改"),
              1u);
}

TEST_F(TrustedFilesTest, AProgramIsNotRunWhileWhatLiesBesideItIsInOthersReach) {
    // A program loads libraries from its own folder, so one that users may write to can change
    // what the program does although the program itself is out of their reach. The refusal names
    // the library.
    system_.folders["C:\\tools"] = {{"C:\\tools\\fix.exe"}, {"C:\\tools\\helper.dll"}};
    system_.rules["C:\\tools\\helper.dll"] = "O:BAD:P(A;;FA;;;BA)(A;;FW;;;BU)";
    climb();
    EXPECT_EQ(system_.events, std::vector<std::string>{"restart"});
    EXPECT_EQ(logLinesSaying("运行指定程序 C:\\tools\\fix.exe：拒绝运行指定程序：C:\\tools\\helper."
                             "dll可被非管理员修改"),
              1u);
}

TEST_F(TrustedFilesTest, SettingsOthersCouldChangeStopEveryActionWithOneLogLine) {
    // WD is everyone. These settings name the program and turn on the restart, so whoever can
    // write them chooses what is done, and not only the program but the restart is refused as
    // well.
    system_.rules[paths_.settingsFile] = "O:BAD:(A;;FA;;;BA)(A;;FW;;;WD)";
    monitor().check();
    monitor().check();
    EXPECT_TRUE(system_.events.empty());
    std::vector<std::string> refusals;
    // Two failed checks both had actions to refuse, and the line is still expected once.
    for (const std::string& line : logLines()) {
        if (line.starts_with("不执行任何操作：")) refusals.push_back(line);
    }
    ASSERT_EQ(refusals.size(), 1u) << "said once";
    EXPECT_EQ(refusals[0],
              "不执行任何操作：" + paths_.settingsFile + "可被非管理员修改，请只让管理员能修改它");
    EXPECT_EQ(monitor().errorCount(), 0) << "the checks go on";
}

// Maintenance holds actions back: a schedule that a non-administrator could have written holds
// nothing back, and says so.
TEST_F(TrustedFilesTest, AMaintenanceFileOthersCouldChangeHoldsNothingBack) {
    // The window covers the whole day, so if it were believed, neither step could run. That both
    // run shows it was set aside.
    WriteBytes(paths_.moreSettingsFile, "2`whsd`每天 00:00-24:00\r\n");
    system_.rules[paths_.moreSettingsFile] = "O:BAD:(A;;FA;;;BA)(A;;FW;;;WD)";
    climb();
    EXPECT_EQ(system_.events, (std::vector<std::string>{"start C:\\tools\\fix.exe", "restart"}));
    std::size_t said = 0;
    // Counted over both checks, each of which read the same file under the same rule.
    for (const std::string& line : logLines()) said += line.starts_with("维护时段文件");
    EXPECT_EQ(said, 1u);
}

// Any signed-in user may change the time zone: the schedule is read in the zone it was saved
// in, and a change of the machine's opens nothing and closes nothing (said once). A schedule
// saved before its zone was kept is read in the machine's.
struct ZoneCase {
    const char* what;
    std::int64_t clock;
    const char* savedZone;  // none: a file from before
    const char* machineZone;
    // Whether the window from 03:00 to 04:00 is open at this time. If it is, failing checks must
    // run nothing.
    bool holds;
    // Words the log must hold in one line, or nullptr where nothing may be said of the zone.
    const char* said;
};

constexpr char kChina[] = "China Standard Time";
constexpr char kEurope[] = "W. Europe Standard Time";
constexpr std::int64_t kChinaHalfPastThree = 1797363000;   // 2026-12-16 03:30 +08:00
// Seven hours after the time above. It is 10:30 in China then, so a window from 03:00 to 04:00 is
// open if read in Europe's time and closed if read in China's.
constexpr std::int64_t kEuropeHalfPastThree = 1797388200;  // 2026-12-16 03:30 +01:00

// The second and third rows differ only in the time: with the schedule saved in China and the
// machine set to Europe, the window is open at China's 03:30 and closed at Europe's. A saved zone
// the machine does not know means no maintenance at all, and not a reading in the machine's own
// zone.
const ZoneCase kZoneCases[] = {
    {"saved and read in China", kChinaHalfPastThree, kChina, kChina, true, nullptr},
    {"the machine moved to Europe: still China's 03:30", kChinaHalfPastThree, kChina, kEurope, true,
     "服务器的时区（W. Europe Standard Time）不是保存维护时段时的时区（China Standard "
     "Time）：维护时段仍按 China Standard Time 判断"},
    {"Europe's 03:30 opens nothing", kEuropeHalfPastThree, kChina, kEurope, false,
     "服务器的时区（W. Europe Standard Time）"},
    {"a zone this machine does not know", kChinaHalfPastThree, "Mars Standard Time", kChina, false,
     "本机找不到保存维护时段时的时区（Mars Standard Time）：按没有维护时段监控"},
    {"a file from before: the machine's zone", kEuropeHalfPastThree, nullptr, kEurope, true,
     nullptr},
};

class ZoneCases : public TrustedFilesTest, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(ZoneCases, TheScheduleIsReadInTheZoneItWasSavedIn) {
    const ZoneCase& example = GetParam();
    std::string more = "2`whsd`每天 03:00-04:00\r\n";
    // A file from before has no line for the zone at all, which is not the same as a line with an
    // empty one.
    if (example.savedZone) more += std::string("2`whsq`") + example.savedZone + "\r\n";
    WriteBytes(paths_.moreSettingsFile, more);
    system_.clock = example.clock;
    system_.machineZone = example.machineZone;
    system_.answers = {NoAnswer(), NoAnswer(), NoAnswer()};
    climb();
    // A third failing check. It gives a held-back action one more chance to run, and a line that
    // should be said once another chance to come again.
    monitor().check();
    EXPECT_EQ(system_.events.empty(), example.holds);
    std::size_t said = 0;
    for (const std::string& line : logLines()) {
        // The pointer is tested first, since searching for a null one is not allowed. Rows without
        // words add nothing and are expected to stay at 0.
        said += example.said && line.find(example.said) != std::string::npos;
    }
    EXPECT_EQ(said, example.said ? 1u : 0u) << "said once, or not at all";
}

INSTANTIATE_TEST_SUITE_P(Zones, ZoneCases, ::testing::ValuesIn(kZoneCases),
                         [](const ::testing::TestParamInfo<ZoneCase>& info) {
                             return testing::CaseName(info.param.what);
                         });

// Each refused before anything is judged or run; as the service a device path once made the
// walk up its folders loop for ever.
TEST_F(TrustedFilesTest, OnlyAFullPathOnADriveIsRunAndNoBatchFileWhosePathCmdWouldExpand) {
    // The first two are device paths and the third a network share. C:fix.exe has a drive but no
    // backslash, so it depends on the current folder of that drive. In a batch file's path cmd
    // would put a variable's value in place of the percent signs, so the file run might not be the
    // one judged; the .CMD case shows that capitals make no difference.
    const struct {
        const char* path;
        const char* said;
    } cases[] = {
        {"\\\\?\\C:\\tools\\fix.exe", "以盘符开头的完整路径"},
        {"\\\\.\\C:\\tools\\fix.exe", "以盘符开头的完整路径"},
        {"\\\\server\\share\\fix.exe", "以盘符开头的完整路径"},
        {"fix.exe", "以盘符开头的完整路径"},
        {"C:fix.exe", "以盘符开头的完整路径"},
        {"C:\\tools\\%TEMP%\\fix.bat", "批处理文件的路径中含有百分号"},
        {"C:\\tools\\fix%1.CMD", "批处理文件的路径中含有百分号"},
    };
    for (const auto& example : cases) {
        // These settings replace those of SetUp and do not ask for the restart, so a refused
        // program must leave the list of events empty.
        writeSettings([&](PlainSettings& s) {
            s[setting::kFailureLimit].setText("1");
            s[setting::kRunProgram].setChecked(true);
            s[setting::kProgramPath].setText(example.path);
        });
        // The next call of monitor() then builds a new one, which reads this case's path and
        // remembers nothing of the case before.
        monitor_.reset();
        RemoveOutage(paths_);  // each a first outage, the ladder's first climb
        std::filesystem::remove(paths_.repairRecord);
        system_.events.clear();
        system_.answers = {NoAnswer()};
        // The log goes on from case to case, so the search below starts behind what the earlier
        // ones left in it.
        const std::size_t before = logLines().size();
        monitor().check();
        EXPECT_TRUE(system_.events.empty()) << example.path;
        const std::vector<std::string> lines = logLines();
        const std::string refused = "运行指定程序 " + std::string(example.path) + "：";
        const auto said =
            std::find_if(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end(),
                         [&](const std::string& line) { return line.starts_with(refused); });
        ASSERT_NE(said, lines.end()) << example.path;
        EXPECT_NE(said->find(example.said), std::string::npos) << *said;
    }
}

TEST_F(TrustedFilesTest, AProgramThatIsNotThereIsSaidToBeMissing) {
    // A program that is not there is said to have failed, not to have been refused, and the ladder
    // goes on to the restart at the next check.
    system_.missingPrograms = {"C:\\tools\\fix.exe"};
    climb();
    EXPECT_EQ(system_.events, std::vector<std::string>{"restart"});
    EXPECT_EQ(logLinesSaying("运行指定程序 C:\\tools\\fix.exe：失败，找不到指定程序"), 1u);
}

TEST_F(TrustedFilesTest, ARestartRecordOthersCouldChangeStopsEveryActionEvenWhenItHoldsNoTime) {
    // Elsewhere such a record only puts the restart off for 30 minutes. Here anyone may also write
    // to it, and that has to win: every action is stopped, the program's too, and the log gives
    // this reason instead of the unreadable time.
    WriteBytes(paths_.rebootRecord, "x");
    system_.rules[paths_.rebootRecord] = "O:BAD:(A;;FA;;;BA)(A;;FW;;;WD)";
    monitor().check();
    EXPECT_TRUE(system_.events.empty());
    EXPECT_EQ(logLines().back(),
              "不执行任何操作：" + paths_.rebootRecord + "可被非管理员修改，请只让管理员能修改它");
}

TEST_F(TrustedFilesTest, WithoutAdministratorRightsNothingIsJudged) {
    system_.administrator = false;
    // The same rule had the program refused when the monitor ran as administrator. Here both steps
    // run, so the missing rights alone make the difference.
    system_.rules["C:\\tools"] = "O:BAD:P(A;;FA;;;BA)(A;;0x1301bf;;;AU)";
    climb();
    EXPECT_EQ(system_.events.size(), 2u);
}

}  // namespace
}  // namespace brenvolt
