// Outages against the scripted machine: one alert when one starts, a reminder by the hour, one
// recovery message when it ends, across a restart of the monitor too; a repair program that
// does not pile up.
#include "record/maintenance_order.h"
#include "record/spell_record.h"
#include "record/outage_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "monitor/alerting/alert_address.h"
#include "monitor/loop/monitor.h"
#include "outage_fixture.h"
#include "platform/keyed_hash.h"
#include "record/check_record.h"
#include "settings/setting_names.h"

namespace brenvolt {
namespace {

using testing::Good;
using testing::MessageIn;
using testing::NoAnswer;
using testing::OutageTest;
using testing::ReadBytes;
using testing::WriteBytes;

// With jg 60 and err 3 a ten-hour outage used to send 200 messages.
TEST_F(OutageTest, ATenHourOutageSendsOneAlertAReminderEachHourAndOneRecovery) {
    settings(3, true);
    checks(600, true);
    checks(1, false);
    const std::vector<std::string> sent = messages();
    ASSERT_EQ(sent.size(), 11u);
    EXPECT_EQ(sent[0],
              "Brenvolt监控报警：http://www.example.com/ 已累计 3 "
              "次错误，最近一次：网页无法访问：超时，用时 8000 ms");
    EXPECT_EQ(sent[1],
              "Brenvolt监控报警：http://www.example.com/ 仍未恢复，已持续 1 "
              "小时，最近一次：网页无法访问：超时，用时 8000 ms");
    EXPECT_NE(sent[9].find("已持续 9 小时"), std::string::npos) << sent[9];
    EXPECT_EQ(sent[10], "Brenvolt监控：http://www.example.com/ 已恢复正常，故障持续 9 小时 58 分");
    EXPECT_NE(system_.requests.back().find("key=secret&m="), std::string::npos)
        << "the template's own parts stay";

    EXPECT_EQ(linesStarting("网站故障开始").size(), 1u);
    EXPECT_EQ(linesStarting("网站仍未恢复：故障已持续").size(), 9u);
    EXPECT_EQ(
        linesStarting("网站恢复正常"),
        std::vector<std::string>{"网站恢复正常：HTTP 200，用时 12 ms，故障持续 9 小时 58 分"});
    std::vector<EventSeverity> severities;
    for (const auto& entry : system_.reported) {
        if (entry.text.starts_with("网站")) severities.push_back(entry.severity);
    }
    ASSERT_EQ(severities.size(), 11u);
    EXPECT_EQ(severities.front(), EventSeverity::Error);
    EXPECT_EQ(severities[1], EventSeverity::Warning);
    EXPECT_EQ(severities.back(), EventSeverity::Information);
    EXPECT_FALSE(monitor().outage());
    EXPECT_FALSE(ReadOutage(paths_)) << "the record is gone with the outage";
}

// Two robots and a plain gateway: each is told of the outage once and of its end once, the one
// that refuses is said to, and no key, token or secret reaches the log or the event log.
TEST_F(OutageTest, EveryGatewayIsToldOnceOfTheOutageAndOnceOfItsEnd) {
    const std::string weCom = "https://qyapi.weixin.qq.com/cgi-bin/webhook/send?key=wecom-key";
    const std::string dingTalk = "http://127.0.0.1:8080/robot/send?access_token=ding-token";
    writeSettings([&](PlainSettings& s) {
        s[setting::kInterval].setText("60");
        s[setting::kFailureLimit].setText("2");
        s[setting::kSms].setChecked(true);
        s[setting::kGateways].setText(weCom + " " + dingTalk +
                                      "#SECding-secret  http://sms.example/send?m={msg}");
    });
    // WeCom refuses, in words of its own (UTF-8, converted for the log).
    system_.robotAnswers[weCom] = testing::Page(
        200, "{\"errcode\":93000,\"errmsg\":\"invalid webhook url \xe6\xac\xa2\xe8\xbf\x8e\"}");
    checks(1, true);
    const std::int64_t alertClock = system_.clock;
    checks(1, true);
    ASSERT_TRUE(ReadOutage(paths_));
    EXPECT_EQ(ReadOutage(paths_)->messagesSent, 1) << "one message, however many gateways took it";
    checks(3, true);
    checks(1, false);

    std::vector<std::string> posted;
    for (const auto& post : system_.posts)
        posted.push_back(post.url.substr(0, post.url.find("&timestamp=")));
    EXPECT_EQ(posted, (std::vector<std::string>{weCom, dingTalk, weCom, dingTalk}));
    EXPECT_EQ(system_.posts[1].url.substr(dingTalk.size()),
              "&timestamp=" + std::to_string(alertClock * 1000) + "&sign=" +
                  PercentEncode(*Base64(*HmacSha256(
                      "SECding-secret", std::to_string(alertClock * 1000) + "\nSECding-secret"))));
    const auto alert = nlohmann::json::parse(system_.posts[1].json);
    EXPECT_EQ(alert["msgtype"], "text");
    const std::string content = alert["text"]["content"].get<std::string>();
    EXPECT_TRUE(content.starts_with("Brenvolt") &&
                content.find("http://www.example.com/") != std::string::npos)
        << content;
    EXPECT_EQ(messages().size(), 2u) << "the plain gateway: the alert and the recovery";

    EXPECT_EQ(linesStarting("发送短信通知"),
              (std::vector<std::string>{
                  "发送短信通知（企业微信机器人 qyapi.weixin.qq.com）：未送达：机器人拒绝：93000 "
                  "invalid webhook url 欢迎",
                  "发送短信通知（钉钉机器人 127.0.0.1:8080）：已送达（HTTP 200）",
                  "发送短信通知（企业微信机器人 qyapi.weixin.qq.com）：未送达：机器人拒绝：93000 "
                  "invalid webhook url 欢迎",
                  "发送短信通知（钉钉机器人 127.0.0.1:8080）：已送达（HTTP 200）"}));
    EXPECT_EQ(linesStarting("短信通知：网关 http://sms.example：已送达（HTTP 200）").size(), 2u);
    const std::string log = ReadBytes(paths_.logFile);
    std::string events;
    for (const auto& entry : system_.reported) events += entry.text + "\n";
    for (const std::string secret : {"wecom-key", "ding-token", "ding-secret", "sign=", "m="}) {
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
        EXPECT_EQ(events.find(secret), std::string::npos) << secret;
    }
}

// The record of the outage under way changes with the outage, not with every check's figures:
// failures of the same kind that took other times leave it as it is, a new kind rewrites it.
TEST_F(OutageTest, TheOutageRecordIsWrittenWhenTheOutageChangesNotAtEveryCheck) {
    settings(2, false);
    checks(2, true);
    ASSERT_TRUE(ReadOutage(paths_));
    const auto failing = [&](HttpAnswer answer, int milliseconds) {
        answer.milliseconds = milliseconds;
        system_.answers.push_back(answer);
        monitor().check();
        system_.clock += 60;
    };
    std::filesystem::remove(paths_.outageRecord);
    for (int milliseconds : {7001, 7502, 8003, 6004}) failing(NoAnswer(), milliseconds);
    EXPECT_FALSE(std::filesystem::exists(paths_.outageRecord)) << "the same kind of cause";
    failing(testing::Page(500, "oops"), 31);
    const std::optional<Outage> rewritten = ReadOutage(paths_);
    ASSERT_TRUE(rewritten);
    EXPECT_EQ(rewritten->latestCause, "网页运行错误：HTTP 500，用时 31 ms");
    EXPECT_EQ(rewritten->firstCause, "网页无法访问：超时，用时 8000 ms");
    std::filesystem::remove(paths_.outageRecord);
    failing(testing::Page(500, "oops"), 45);
    EXPECT_FALSE(std::filesystem::exists(paths_.outageRecord)) << "the same status";
    failing(testing::Page(503, "busy"), 45);
    EXPECT_TRUE(std::filesystem::exists(paths_.outageRecord)) << "another status";
}

// A spreadsheet holding the year's file when an outage ends: it goes in at a later check.
TEST_F(OutageTest, AnEndedOutageThatCannotBeWrittenGoesInLater) {
    settings(2, false);
    const std::string year = paths_.pastOutageFile("2026");
    std::filesystem::create_directory(year);  // no append can succeed until it is gone
    checks(2, true);
    checks(2, false);
    EXPECT_EQ(linesStarting("故障记录暂时无法写入").size(), 1u) << "said once";
    std::filesystem::remove(year);
    checks(1, false);
    const std::vector<PastOutage> past = ReadPastOutages(paths_, {"2026"}, 50);
    ASSERT_EQ(past.size(), 1u);
    EXPECT_EQ(past[0].minutes, 1);
}

// The outage under way is written at its start and at each reminder: a file that cannot be
// replaced is said once, in both logs, and once when it is written again; watching goes on.
TEST_F(OutageTest, AnOutageFileThatCannotBeWrittenIsSaidOnceAndItsReturnToo) {
    settings(2, false);
    std::filesystem::create_directory(paths_.outageRecord);
    std::filesystem::create_directory(paths_.outageRecord + "/held");
    checks(2 + 60, true);  // the start and a reminder, both unwritten
    const std::string notWritten = "文件" + paths_.outageRecord + "无法写入";
    EXPECT_EQ(linesStarting(notWritten).size(), 1u) << "said once";
    EXPECT_EQ(linesStarting("网站仍未恢复：故障已持续").size(), 1u) << "watching went on";
    std::size_t inEventLog = 0;
    for (const auto& entry : system_.reported) inEventLog += entry.text.starts_with(notWritten);
    EXPECT_EQ(inEventLog, 1u);
    std::filesystem::remove_all(paths_.outageRecord);
    checks(60, true);  // the next reminder writes it
    EXPECT_EQ(linesStarting("文件" + paths_.outageRecord + "已恢复写入").size(), 1u);
    EXPECT_TRUE(ReadOutage(paths_));
}

// Each is read as far as it is right and said once in both logs; watching goes on and the files
// the monitor only appends to stay as they are.
TEST_F(OutageTest, DamagedFilesOfTheRecordAreSaidOnceAndNothingStops) {
    settings(2, false);
    WriteBytes(paths_.outageRecord, "start=garbage\ncause=网页无法访问\n");
    ASSERT_TRUE(RecordPastOutage(
        paths_, {"2026-12-15 10:00:10 +08:00", "2026-12-15 10:47:10 +08:00", 47, "超时", 1}));
    const std::string ended = paths_.pastOutageFile("2026");
    WriteBytes(ended, ReadBytes(ended) + "2026-12-16 01:00:00 +08:00,cut\r\n");
    const std::string endedBytes = ReadBytes(ended);
    WriteBytes(paths_.certificateRecord, "x\r\n2026-12-26\r\n");
    checks(12, false);  // three reports
    EXPECT_EQ(linesStarting("进行中的故障记录 " + paths_.outageRecord + " 无法读取").size(), 1u);
    EXPECT_EQ(linesStarting("记录文件 " + ended + " 中有 1 行无法读取").size(), 1u);
    EXPECT_EQ(linesStarting("文件 " + paths_.certificateRecord + " 中有 2 行无法读取").size(), 1u);
    std::size_t inEventLog = 0;
    for (const auto& entry : system_.reported)
        inEventLog += entry.text.find("无法读取") != std::string::npos;
    EXPECT_EQ(inEventLog, 3u);
    EXPECT_EQ(ReadBytes(ended), endedBytes);
    EXPECT_NE(ReadBytes(paths_.reportFile).find("<td>47 分</td>"), std::string::npos)
        << "the outage that could be read";
    EXPECT_FALSE(monitor().outage());
    checks(2, true);
    EXPECT_EQ(linesStarting("网站故障开始").size(), 1u) << "watching went on";
}

// Checks a minute apart from 10:00:10 on a Wednesday. In a window the failures count toward
// nothing; one still on at its end counts from then.
TEST_F(OutageTest, FailuresInAMaintenanceWindowCountTowardNothingUntilItEnds) {
    settings(2, true);
    WriteBytes(paths_.moreSettingsFile, "2`whsd`周三 10:00-10:04；周四 01:00-02:00\r\n");
    checks(4, true);
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(monitor().outage());
    EXPECT_EQ(linesStarting("维护开始：至 10:04").size(), 1u);
    EXPECT_EQ(monitor().errorCount(), 0);
    std::size_t notCounted = 0;
    for (const std::string& line : logLines()) notCounted += line.ends_with("（维护中，不计错误）");
    EXPECT_EQ(notCounted, 4u);
    std::size_t marked = 0;
    for (const CheckEntry& entry : CheckRecord(paths_.folder).day("20261216")) {
        marked += entry.inMaintenance;
    }
    EXPECT_EQ(marked, 4u) << "the checks in the window are recorded as such";
    checks(1, true);
    EXPECT_EQ(linesStarting("维护结束").size(), 1u);
    const std::vector<Spell> spells = ReadMaintenanceSpells(paths_, {"2026"}, 10);
    ASSERT_EQ(spells.size(), 1u);
    EXPECT_EQ(spells[0].startLocal, "2026-12-16 10:00:10 +08:00");
    EXPECT_EQ(spells[0].endLocal, "2026-12-16 10:04:10 +08:00");
    EXPECT_EQ(spells[0].seconds, 240);
    EXPECT_EQ(spells[0].reason, "维护时段");
    EXPECT_FALSE(monitor().outage()) << "one error counted since the end";
    checks(1, true);
    EXPECT_TRUE(monitor().outage());
    EXPECT_EQ(messages().size(), 1u) << "the outage's alert, after the window";
}

// An outage that began before the window: no reminder while it lasts, and its recovery message
// when the site comes back in it.
TEST_F(OutageTest, AnOutageBeforeAMaintenanceWindowWaitsInItAndStillRecovers) {
    settings(2, true);
    checks(2, true);
    ASSERT_TRUE(monitor().outage());
    WriteBytes(paths_.moreSettingsFile, "2`whsd`每天 10:02-11:30\r\n");
    monitor().reloadIfChanged();
    checks(70, true);
    EXPECT_EQ(messages().size(), 1u) << "no reminder in the window";
    EXPECT_TRUE(linesStarting("网站仍未恢复").empty());
    checks(1, false);
    EXPECT_FALSE(monitor().outage());
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_NE(messages()[1].find("已恢复正常"), std::string::npos) << messages()[1];
}

// What a deploy script orders (--maintenance 5m "发布新版本", then --maintenance end): the same
// as a window, until its end or its removal.
TEST_F(OutageTest, MaintenanceOrderedForAWhileHoldsBackUntilItIsEnded) {
    settings(2, true);
    ASSERT_TRUE(WriteMaintenanceOrder(paths_, {system_.clock + 5 * 60, "发布新版本"}));
    checks(4, true);
    EXPECT_FALSE(monitor().outage());
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(linesStarting("维护开始：至 10:05（发布新版本）").size(), 1u);
    const std::string during = ReadBytes(paths_.metricsFile);
    EXPECT_NE(during.find("brenvolt_maintenance{url=\"http://www.example.com/\"} 1\n"),
              std::string::npos)
        << during;
    EXPECT_NE(
        during.find("brenvolt_maintenance_end_timestamp_seconds{url=\"http://www.example.com/\"} " +
                    std::to_string(1797386410 + 5 * 60) + "\n"),
        std::string::npos)
        << during;
    ASSERT_TRUE(RemoveMaintenanceOrder(paths_));
    checks(2, true);
    EXPECT_EQ(linesStarting("维护结束").size(), 1u);
    const std::vector<Spell> spells = ReadMaintenanceSpells(paths_, {"2026"}, 10);
    ASSERT_EQ(spells.size(), 1u);
    EXPECT_EQ(spells[0].reason, "发布新版本");
    EXPECT_EQ(spells[0].seconds, 4 * 60);
    EXPECT_EQ(ReadBytes(paths_.metricsFile).find("brenvolt_maintenance"), std::string::npos)
        << "none once it ended";
    EXPECT_TRUE(monitor().outage());
    EXPECT_EQ(messages().size(), 1u);
}

// A file that cannot be read for a moment (a backup program's lock, a damaged line) keeps the
// last good values: an all-day window goes on holding, nothing is counted or run.
TEST_F(OutageTest, AnAdvancedFileThatCannotBeReadKeepsTheLastGoodValues) {
    settings(1, true);
    WriteBytes(paths_.moreSettingsFile, "2`whsd`每天 00:00-24:00\r\n");
    checks(1, true);
    WriteBytes(paths_.moreSettingsFile, "2`whsd`每天 00:00-24:00\r\n\r\n");
    for (int i = 0; i < 3; ++i) {
        monitor().reloadIfChanged();
        checks(1, true);
    }
    EXPECT_FALSE(monitor().outage());
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(linesStarting("高级设置文件无法读取").size(), 1u) << "said once";
    EXPECT_EQ(linesStarting("维护结束").size(), 0u);
    WriteBytes(paths_.moreSettingsFile, "");
    monitor().reloadIfChanged();
    checks(1, true);
    EXPECT_TRUE(monitor().outage()) << "a file read again that holds no window holds nothing";
}

// A spell that ends while the page fails says so, though the failures have not reached the
// count yet: the page is down, not up.
TEST_F(OutageTest, AFlappingSpellThatEndsWhileThePageFailsSaysItIsDown) {
    settings(30, true);
    for (int i = 0; i < 40; ++i) checks(1, i % 2 == 1);
    ASSERT_TRUE(monitor().flapping());
    checks(16, true);
    ASSERT_FALSE(monitor().flapping());
    EXPECT_FALSE(monitor().outage()) << "fewer failures than the count";
    ASSERT_FALSE(messages().empty());
    EXPECT_NE(messages().back().find("网站状态已稳定"), std::string::npos) << messages().back();
    EXPECT_NE(messages().back().find("当前故障"), std::string::npos) << messages().back();
}

// A schedule that cannot be read, or a file others could change, holds nothing back.
TEST_F(OutageTest, AMaintenanceFileThatCannotBeUsedHoldsNothingBack) {
    settings(2, true);
    WriteBytes(paths_.moreSettingsFile, "2`whsd`每天 10:00-11:00；周八\r\n");
    checks(2, true);
    EXPECT_TRUE(monitor().outage());
    EXPECT_EQ(linesStarting("维护时段无法使用（维护时段格式不正确：周八").size(), 1u);
}

// err 1, the program and the gateway: a page that fails every other check for 40 checks, then
// passes. Before the rule sees the flapping, each outage has its alert, its program and its
// recovery; from then on one message says it, the program runs once, and one says it ended.
TEST_F(OutageTest, WhileTheSiteFlapsOneMessageSaysSoAndTheProgramRunsOnce) {
    settingsActing(false);
    // More climbs of the ladder in the hour than the three by default: the spell's rule alone.
    WriteBytes(paths_.moreSettingsFile, "2`xfsx`10/60\r\n");
    for (int i = 0; i < 40; ++i) checks(1, i % 2 == 1);
    // Outages at checks 2, 4 and 6 with their alerts, the recoveries of the first two: the
    // seventh check, the sixth change, starts the flapping and ends the third quietly.
    std::vector<std::string> sent = messages();
    ASSERT_EQ(sent.size(), 6u) << "nothing per change while it flaps";
    EXPECT_NE(sent[5].find(
                  "网站状态不稳定：最近 20 次检测中变化 6 次，当前正常；状态稳定之前不再逐次通知"),
              std::string::npos)
        << sent[5];
    EXPECT_EQ(system_.events.size(), 4u) << "three outages before it, then once in the spell";
    EXPECT_EQ(linesStarting("网站状态不稳定期间已执行过一次程序和重启").size(), 1u) << "said once";
    EXPECT_NE(ReadBytes(paths_.metricsFile).find("brenvolt_flapping{"), std::string::npos);
    checks(30, false);
    sent = messages();
    ASSERT_EQ(sent.size(), 7u);
    EXPECT_NE(sent.back().find("网站状态已稳定"), std::string::npos) << sent.back();
    EXPECT_NE(sent.back().find("当前正常"), std::string::npos) << sent.back();
    const std::vector<Spell> spells = ReadSpells(paths_, SpellKind::Flapping, {"2026"}, 10);
    ASSERT_EQ(spells.size(), 1u);
    EXPECT_EQ(spells[0].startLocal, "2026-12-16 10:06:10 +08:00");
    EXPECT_NE(ReadBytes(paths_.reportFile).find("状态不稳定记录"), std::string::npos);
}

// A spell goes on across a restart of the monitor: no message per change, the ladder not again,
// and one message when it is stable, as if the monitor had run on. One stopped for longer than
// 20 checks records the spell as it ended at its last check, and sends nothing.
TEST_F(OutageTest, AFlappingSpellGoesOnAcrossARestartOfTheMonitor) {
    settingsActing(false);
    WriteBytes(paths_.moreSettingsFile, "2`xfsx`10/60\r\n");
    for (int i = 0; i < 12; ++i) checks(1, i % 2 == 1);
    ASSERT_TRUE(monitor().flapping());
    const std::size_t sent = messages().size();
    const std::size_t ran = system_.events.size();
    monitor_.reset();
    system_.clock += 120;
    for (int i = 0; i < 6; ++i) checks(1, i % 2 == 1);
    EXPECT_TRUE(monitor().flapping());
    EXPECT_EQ(messages().size(), sent) << "it still flaps: no message per change";
    EXPECT_EQ(system_.events.size(), ran) << "the ladder had its go in the spell";
    EXPECT_EQ(linesStarting("网站状态仍不稳定（自 12-16 10:06 起）").size(), 1u);
    checks(30, false);
    ASSERT_EQ(messages().size(), sent + 1);
    EXPECT_NE(messages().back().find("网站状态已稳定"), std::string::npos) << messages().back();
    const std::vector<Spell> spells = ReadSpells(paths_, SpellKind::Flapping, {"2026"}, 10);
    ASSERT_EQ(spells.size(), 1u) << "one spell, not two";
    EXPECT_EQ(spells[0].startLocal, "2026-12-16 10:06:10 +08:00");
}

TEST_F(OutageTest, AFlappingSpellKeptTooLongEndsAtItsLastCheck) {
    settingsActing(false);
    for (int i = 0; i < 12; ++i) checks(1, i % 2 == 1);
    ASSERT_TRUE(monitor().flapping());
    const std::size_t sent = messages().size();
    monitor_.reset();
    system_.clock += 3600;
    checks(1, false);
    EXPECT_FALSE(monitor().flapping());
    EXPECT_EQ(messages().size(), sent);
    const std::vector<Spell> spells = ReadSpells(paths_, SpellKind::Flapping, {"2026"}, 10);
    ASSERT_EQ(spells.size(), 1u);
    EXPECT_EQ(spells[0].startLocal, "2026-12-16 10:06:10 +08:00");
    EXPECT_EQ(spells[0].endLocal, "2026-12-16 10:11:10 +08:00");
}

// An outage belongs to its address: once another page is saved (a typo mended, the demo page
// left behind), the old outage ends without a recovery claim and the new page's first passing
// check is no recovery; the record keeps which address it was of. So does a restart of the
// monitor with another address.
class AddressChange : public OutageTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AddressChange, AnOutageEndsWithoutARecoveryWhenAnotherAddressIsWatched) {
    const bool restart = GetParam();
    const auto watch = [&](const std::string& url) {
        writeSettings([&](PlainSettings& s) {
            s[setting::kUrl].setText(url);
            s[setting::kInterval].setText("60");
            s[setting::kFailureLimit].setText("2");
            s[setting::kSms].setChecked(true);
            s[setting::kGateways].setText("http://sms.example/send?m={msg}");
        });
    };
    const std::string other = "http://www.example.com:8088/";
    system_.pages[other] = Good();
    watch(testing::kPage);
    system_.answers = {NoAnswer(), NoAnswer()};
    // Two failing checks of the first page make the outage; two of the other page follow.
    system_.stopAfterWaits = restart ? 2 : 4;
    std::size_t sent = 0;
    system_.onWait = [&](int waits) {
        if (waits != 2) return;
        sent = messages().size();
        if (!restart) watch(other);
    };
    Monitor(system_, paths_).run();
    ASSERT_EQ(sent, 1u) << "the outage's alert";
    if (restart) {
        watch(other);
        system_.stopAfterWaits = 4;
        EXPECT_EQ(Monitor(system_, paths_).run(), 0);
    }
    EXPECT_EQ(messages().size(), sent)
        << "no recovery for a page that was never down: " << messages().back();
    EXPECT_TRUE(linesStarting("网站恢复正常").empty());
    EXPECT_EQ(
        linesStarting("监控网址已由 http://www.example.com/ 改为 http://www.example.com:8088/：")
            .size(),
        1u);
    EXPECT_FALSE(ReadOutage(paths_));
    const std::vector<PastOutage> past = ReadPastOutages(paths_, {"2026"}, 10);
    ASSERT_EQ(past.size(), 1u);
    EXPECT_EQ(past[0].address, testing::kPage);
    EXPECT_NE(past[0].repairs.find("未确认恢复"), std::string::npos) << past[0].repairs;
    // The new page's figures hold none of the old one's failing checks.
    const std::string metrics = ReadBytes(paths_.metricsFile);
    EXPECT_NE(metrics.find("brenvolt_availability_ratio{url=\"" + other + "\",window=\"24h\"} 1\n"),
              std::string::npos)
        << metrics;
    const std::string report = ReadBytes(paths_.reportFile);
    EXPECT_NE(report.find("<tr><td>最近 24 小时</td><td>100.000%</td><td>0 秒</td>"),
              std::string::npos)
        << report;
}

INSTANTIATE_TEST_SUITE_P(WhileRunningAndAtAStart, AddressChange, ::testing::Bool());

TEST_F(OutageTest, AFlappingSiteHasTwoOutagesEachWithItsAlertAndItsRecovery) {
    settings(2, true);
    checks(2, true);
    checks(1, false);
    checks(2, true);
    checks(1, false);
    const std::vector<std::string> sent = messages();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_TRUE(sent[0].find("已累计 2 次错误") != std::string::npos) << sent[0];
    EXPECT_EQ(sent[1], "Brenvolt监控：http://www.example.com/ 已恢复正常，故障持续 1 分");
    EXPECT_TRUE(sent[2].find("已累计 2 次错误") != std::string::npos) << sent[2];
    EXPECT_EQ(sent[3], sent[1]);
    const std::vector<PastOutage> past = ReadPastOutages(paths_, {"2026"}, 50);
    ASSERT_EQ(past.size(), 2u) << "kept for the report";
    EXPECT_GT(past[0].startLocal, past[1].startLocal) << "newest first";
    EXPECT_EQ(past[0].minutes, 1);
    EXPECT_EQ(past[0].messagesSent, 2) << "the alert and the recovery";
    EXPECT_EQ(past[1].firstCause, "网页无法访问：超时，用时 8000 ms");
}

TEST_F(OutageTest, AnOutageGoesOnAcrossARestartOfTheMonitorWithNoSecondAlert) {
    settings(2, true);
    checks(2, true);  // starts at the second check
    ASSERT_TRUE(ReadOutage(paths_));
    monitor_.reset();  // the machine restarts, say
    checks(30, true);
    checks(1, false);
    const std::vector<std::string> sent = messages();
    ASSERT_EQ(sent.size(), 2u) << "one alert, one recovery";
    EXPECT_EQ(sent[1], "Brenvolt监控：http://www.example.com/ 已恢复正常，故障持续 31 分")
        << "the whole length";
    EXPECT_EQ(linesStarting("网站故障开始").size(), 1u);
}

TEST_F(OutageTest, TheRestartedMonitorSaysSoAtItsStart) {
    settings(1, false);
    checks(1, true);
    monitor_.reset();
    system_.stopAfterWaits = 1;
    system_.answers = {NoAnswer()};
    Monitor restarted(system_, paths_);
    EXPECT_EQ(restarted.run(), 0);
    EXPECT_EQ(linesStarting("上次监控结束时网站故障尚未恢复").size(), 1u);
    ASSERT_TRUE(restarted.outage());
    EXPECT_EQ(restarted.outage()->firstCause, "网页无法访问：超时，用时 8000 ms");
}

// The program runs once in an outage however long nothing mends it, and the ladder's end is
// said once; a new outage runs it again, but never while the last one still runs.
TEST_F(OutageTest, TheRepairProgramRunsOnceAnOutageAndNeverTwiceAtOnce) {
    writeSettings([](PlainSettings& s) {
        s[setting::kFailureLimit].setText("2");
        s[setting::kRunProgram].setChecked(true);
        s[setting::kProgramPath].setText("C:\\tools\\fix.bat");
    });
    checks(2, true);
    EXPECT_EQ(system_.events, std::vector<std::string>{"start C:\\tools\\fix.bat"});
    checks(20, true);
    EXPECT_EQ(system_.events.size(), 1u) << "once in the outage";
    EXPECT_EQ(linesStarting("自动修复未成功，已停止自动处理，请人工处理").size(), 1u);
    EXPECT_TRUE(messages().empty());
    checks(1, false);
    const std::vector<PastOutage> past = ReadPastOutages(paths_, {"2026"}, 50);
    ASSERT_EQ(past.size(), 1u);
    EXPECT_EQ(past[0].programRuns, 1) << "what was done, for the report";
    EXPECT_EQ(past[0].repairs, "运行指定程序");
    EXPECT_EQ(ActionsDone(past[0].messagesSent, past[0].programRuns, past[0].restarts),
              "运行程序 1 次");

    system_.programRunning = true;
    checks(2, true);
    EXPECT_EQ(system_.events.size(), 1u) << "not while the last one runs";
    EXPECT_EQ(linesStarting("运行指定程序"),
              (std::vector<std::string>{
                  "运行指定程序 C:\\tools\\fix.bat：已启动",
                  "运行指定程序 C:\\tools\\fix.bat：未启动，上次启动的程序仍在运行"}));
}

TEST_F(OutageTest, LoadCountsAsAnOutageAndNoRecoveryGoesWhereNoMessageWent) {
    writeSettings([](PlainSettings& s) {
        s[setting::kFailureLimit].setText("2");
        s[setting::kCpuThreshold].setText("90");
    });
    system_.loads = {{95, 40}, {96, 40}, {10, 40}};
    checks(3, false);
    EXPECT_EQ(linesStarting("网站故障开始"),
              std::vector<std::string>{"网站故障开始：累计 2 次错误，首次：CPU占用率 95%"});
    EXPECT_EQ(linesStarting("网站恢复正常"),
              std::vector<std::string>{"网站恢复正常：HTTP 200，用时 12 ms，故障持续 1 分"});
    EXPECT_TRUE(messages().empty());
}

TEST_F(OutageTest, WithoutTextMessagesTheHourlyReminderIsStillLogged) {
    settings(1, false);
    checks(121, true);
    EXPECT_EQ(linesStarting("网站仍未恢复：故障已持续").size(), 2u);
    EXPECT_TRUE(messages().empty());
}

// The wall clock set back an hour half an hour into an outage: the reminder still comes an hour
// after its start, the report still every five minutes, and no length is ever negative.
TEST_F(OutageTest, AClockSetBackDelaysNeitherTheReminderNorTheReport) {
    settings(1, false);
    checks(30, true);
    system_.clock -= 60 * 60;
    std::filesystem::remove(paths_.reportFile);
    checks(5, true);
    ASSERT_TRUE(std::filesystem::exists(paths_.reportFile))
        << "five minutes on, whatever the clock";
    EXPECT_NE(ReadBytes(paths_.reportFile).find("<td>尚未恢复</td><td>0 秒</td>"),
              std::string::npos)
        << "its start is later than the clock now";
    checks(24, true);
    EXPECT_TRUE(linesStarting("网站仍未恢复").empty());
    checks(2, true);
    EXPECT_EQ(linesStarting("网站仍未恢复").size(), 1u) << "an hour after its start";
    checks(1, false);
    ASSERT_EQ(linesStarting("网站恢复正常").size(), 1u);
    EXPECT_EQ(linesStarting("网站恢复正常")[0].find("-"), std::string::npos)
        << linesStarting("网站恢复正常")[0];
}

// The page came over https, from a server whose certificate ends at the given time.
HttpAnswer Secure(std::int64_t endsUtc, const std::string& date) {
    HttpAnswer answer = Good();
    answer.certificate = CertificateEnd{endsUtc, date};
    return answer;
}

TEST_F(OutageTest, ACertificateNearItsEndIsWarnedOfOnceADayAndMessagedOnceAtAWeek) {
    settings(3, true);
    constexpr std::int64_t kDay = 24 * 60 * 60;
    const std::int64_t ends = system_.clock + 16 * kDay + 3600;
    // Checked every six hours for sixteen days.
    for (int i = 0; i < 16 * 4; ++i) {
        system_.answers.push_back(Secure(ends, "2027-01-05"));
        monitor().check();
        system_.pass(kDay / 4);
    }
    const std::vector<std::string> warnings = linesStarting("网站证书将于");
    ASSERT_EQ(warnings.size(), 15u) << "once a day from 14 days on";
    EXPECT_EQ(warnings.front(), "网站证书将于 2027-01-05 到期（还有 14 天）");
    EXPECT_EQ(warnings.back(), "网站证书将于 2027-01-05 到期（还有 0 天）");
    EXPECT_EQ(
        messages(),
        std::vector<std::string>{
            "Brenvolt监控：http://www.example.com/ 的网站证书将于 2027-01-05 到期（还有 7 天）"});

    // A renewed certificate far from its end says nothing; one near it again, once more.
    system_.answers = {Secure(system_.clock + 90 * kDay, "2027-04-05"),
                       Secure(system_.clock + 5 * kDay, "2027-01-10")};
    monitor().check();
    monitor().check();
    EXPECT_EQ(messages().size(), 2u);
    EXPECT_EQ(linesStarting("网站证书将于").size(), 15u) << "still once a day";
}

TEST_F(OutageTest, EveryCheckIsRecordedWithItsResultAndWhetherAnOutageIsUnderWay) {
    settings(2, false);
    system_.answers = {NoAnswer(), testing::Page(503, ""), Good()};
    checks(3, false);
    const std::vector<CheckEntry> entries = CheckRecord(paths_.folder).day("20261216");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].result, CheckResult::Unreachable);
    EXPECT_FALSE(entries[0].inOutage);
    EXPECT_EQ(entries[1].result, CheckResult::HttpError);
    EXPECT_EQ(entries[1].status, 503);
    EXPECT_TRUE(entries[1].inOutage) << "the check that started it";
    EXPECT_EQ(entries[2].result, CheckResult::Ok);
    EXPECT_FALSE(entries[2].inOutage) << "the check that ended it";
    EXPECT_EQ(entries[2].intervalSeconds, 60);
}

TEST_F(OutageTest, TheReportIsMadeAtAnOutagesStartAndEndAndEveryFiveMinutes) {
    settings(2, false);
    checks(1, false);
    ASSERT_TRUE(std::filesystem::exists(paths_.reportFile)) << "the first check";
    checks(2, true);
    EXPECT_NE(ReadBytes(paths_.reportFile).find("<span class=\"down\">故障</span>"),
              std::string::npos);
    checks(1, false);
    const std::string ended = ReadBytes(paths_.reportFile);
    EXPECT_NE(ended.find("<span class=\"up\">正常</span>"), std::string::npos);
    EXPECT_NE(ended.find("<td>1 分</td>"), std::string::npos) << "the outage is listed";
    std::filesystem::remove(paths_.reportFile);
    checks(4, false);
    EXPECT_FALSE(std::filesystem::exists(paths_.reportFile)) << "not at every check";
    checks(1, false);
    EXPECT_TRUE(std::filesystem::exists(paths_.reportFile)) << "five minutes after the last";
}

// The monitor holds the last 24 hours for the report; restarted, it takes them from the record.
TEST_F(OutageTest, ARestartedMonitorsReportStillShowsTheChecksBeforeIt) {
    settings(2, false);
    checks(2, true);
    checks(1, false);
    monitor_.reset();
    std::filesystem::remove(paths_.reportFile);
    checks(1, false);
    const std::string page = ReadBytes(paths_.reportFile);
    EXPECT_NE(page.find("<rect class=\"failed\""), std::string::npos) << "the failures before it";
    EXPECT_NE(page.find("<td>1 分</td>"), std::string::npos) << "the outage before it";
}

TEST(OutageRecord, ReadTolerantlyAMissingOrDamagedRecordIsNoOutage) {
    testing::TempFolder folder;
    const MonitorPaths paths = MonitorPaths::In(folder.file(""));
    EXPECT_FALSE(ReadOutage(paths));
    const struct {
        const char* text;
        bool outage;
        std::size_t damagedLines;
    } cases[] = {
        {"", false, 0},
        {"\r\n\n", false, 0},
        {"garbage\n", false, 1},
        {"start=12x\ncause=a\n", false, 2},
        {"start=1800000000", true, 0},
        {"cause=a\r\nstart=1800000000\r\nmessages=zz\nnext=1\n", true, 2},
    };
    for (const auto& example : cases) {
        WriteBytes(paths.outageRecord, example.text);
        DamagedFiles damaged;
        EXPECT_EQ(ReadOutage(paths, &damaged).has_value(), example.outage) << example.text;
        const DamagedFiles expected{{paths.outageRecord, example.damagedLines, true}};
        EXPECT_EQ(damaged, example.damagedLines ? expected : DamagedFiles{}) << example.text;
    }
    const Outage written{1800000000, "2026-12-16 10:00:10 +08:00", "网页无法访问\r\n第二行", 2,
                         1800003600};
    ASSERT_TRUE(WriteOutage(paths, written));
    const auto read = ReadOutage(paths);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->startUtc, written.startUtc);
    EXPECT_EQ(read->startLocal, written.startLocal);
    EXPECT_EQ(read->firstCause, "网页无法访问  第二行") << "one line";
    EXPECT_EQ(read->messagesSent, 2);
    EXPECT_EQ(read->remindedUtc, 1800003600);
    RemoveOutage(paths);
    EXPECT_FALSE(ReadOutage(paths));

    ASSERT_TRUE(RecordPastOutage(paths, {"2026-12-16 10:00:10 +08:00", "2026-12-16 10:47:10 +08:00",
                                         47, "a \"quoted\", cause\nsplit", 3}));
    // Under an earlier version's header, which had no diagnosis and no repairs.
    std::string bytes = ReadBytes(folder.file("brenvoltoutages-2026.csv"));
    bytes.replace(bytes.find(",诊断,自动修复,网址"), std::string(",诊断,自动修复,网址").size(), "");
    WriteBytes(folder.file("brenvoltoutages-2026.csv"), bytes + "2026-12-17 01:00:00 +08:00,cut");
    DamagedFiles damaged;
    const std::vector<PastOutage> past = ReadPastOutages(paths, {"2026", "2025"}, 50, &damaged);
    ASSERT_EQ(past.size(), 1u) << "the cut line is skipped";
    EXPECT_EQ(damaged, (DamagedFiles{{folder.file("brenvoltoutages-2026.csv"), 1}}))
        << "the header is no damaged line";
    EXPECT_EQ(past[0].firstCause, "a \"quoted\", cause split");
    EXPECT_EQ(past[0].minutes, 47);
    EXPECT_EQ(past[0].endLocal, "2026-12-16 10:47:10 +08:00");
}

}  // namespace
}  // namespace brenvolt
