// What the server shows when the site fails: the findings and the text message's clause from a
// table of machine states, and where they go in an outage.
#include "monitor/diagnosis/server_diagnosis.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "monitor/alerting/alert_address.h"
#include "monitor/request/outside_text.h"
#include "monitor_fixture.h"
#include "record/outage_record.h"
#include "settings/setting_names.h"

namespace brenvolt {
namespace {

constexpr std::uint64_t kGb = 1024ull * 1024 * 1024;

struct Seen {
    const char* what;
    ServerState state;
    std::vector<std::string> findings;
    std::string clause;
};

TEST(ServerDiagnosisTest, EachStateGivesItsFindingsAndTheMostTellingClause) {
    const std::vector<ProcessShare> calm = {{"w3wp.exe", 12}, {"sqlservr.exe", 5}, {"System", 1}};
    const std::vector<ProcessShare> memory = {{"sqlservr.exe", 31}, {"w3wp.exe", 12}};
    const Seen cases[] = {
        {"nothing listens",
         {PortListener{80, false, ""}, calm, memory, {}, {}},
         {"本机 80 端口无程序监听", "CPU：w3wp.exe 12%，sqlservr.exe 5%，System 1%",
          "内存：sqlservr.exe 31%，w3wp.exe 12%"},
         "本机80端口无程序监听"},
        {"another program on the port",
         {PortListener{8080, true, "nginx.exe"}, calm, {}, {}, {}},
         {"本机 8080 端口由 nginx.exe 监听", "CPU：w3wp.exe 12%，sqlservr.exe 5%，System 1%"},
         ""},
        {"one process at 90 %",
         {std::nullopt,
          {{"w3wp.exe", 90}, {"svchost.exe", 4}, {"System", 2}, {"idle.exe", 1}},
          {},
          {},
          {}},
         {"CPU：w3wp.exe 90%，svchost.exe 4%，System 2%"},
         "w3wp.exe 占用CPU 90%"},
        {"a full disk and one with room",
         {std::nullopt,
          {},
          {},
          {{"C:", kGb * 4 / 10, 100 * kGb}, {"D:", 300 * kGb, 500 * kGb}},
          {}},
         {"C: 仅剩 0.4 GB（0%）"},
         "C: 仅剩 0.4 GB"},
        {"three crashes and a warning",
         {PortListener{80, true, "w3wp.exe"},
          {},
          {},
          {},
          {{"W3SVC", "03:02:30", "一个警告", 3},
           {"Application Error", "03:02:11", "错误应用程序名称: w3wp.exe"},
           {"Service Control Manager", "03:01:50",
            "World Wide Web Publishing Service 服务意外终止"},
           {"WAS", "03:00:02", "应用程序池 DefaultAppPool 被禁用"}}},
         {"本机 80 端口由 w3wp.exe 监听",
          "错误事件：Application Error 03:02:11 错误应用程序名称: w3wp.exe",
          "错误事件：Service Control Manager 03:01:50 World Wide Web Publishing Service "
          "服务意外终止",
          "错误事件：WAS 03:00:02 应用程序池 DefaultAppPool 被禁用"},
         "Application Error：错误应用程序名称: w3wp.exe"},
        {"nothing found", {}, {}, ""},
    };
    for (const Seen& seen : cases) {
        const Diagnosis diagnosis = Diagnose(seen.state);
        EXPECT_EQ(diagnosis.findings, seen.findings) << seen.what;
        EXPECT_EQ(diagnosis.clause, seen.clause) << seen.what;
    }
}

TEST(ServerDiagnosisTest, TheClauseHoldsAtMostFortyCharactersAndNoHalfOfOne) {
    ServerState state;
    state.crashes = {{"Application Error", "03:02:11",
                      "错误应用程序名称: w3wp.exe，版本: 10.0.17763.1，时间戳: "
                      "0x5b9c9ebb，错误模块名称: ntdll.dll"}};
    const std::string clause = Diagnose(state).clause;
    EXPECT_EQ(clause, "Application Error：错误应用程序名称: w3wp.exe，版本:");  // 40
    EXPECT_EQ(FirstCharacters("ab" + std::string("\xbb\xb6"), 3), "ab\xbb\xb6");
    EXPECT_EQ(FirstCharacters("ab" + std::string("\xbb\xb6"), 2), "ab");
    EXPECT_EQ(FirstCharacters("short", 40), "short");
    // Under 5 % or 1 GB.
    EXPECT_TRUE(DiskIsLow({"C:", kGb - 1, 10 * kGb}));
    EXPECT_TRUE(DiskIsLow({"C:", 4 * kGb, 100 * kGb}));
    EXPECT_FALSE(DiskIsLow({"C:", 6 * kGb, 100 * kGb}));
    EXPECT_FALSE(DiskIsLow({"C:", 0, 0})) << "a drive that said nothing";
}

// Names and words that any user can give a process or an event log entry: one line each, every
// finding at most 120 characters.
TEST(ServerDiagnosisTest, WhatUsersCanWriteIsOneLineAndEachFindingShort) {
    const std::string longName = std::string(250, 'x') + "\r\nforged line.exe";
    ServerState state;
    state.listener = PortListener{80, true, "evil\nname.exe"};
    state.processor = {{longName, 60}, {longName, 30}, {longName, 9}};
    state.crashes = {{"Application\tError", "03:02:11", std::string(30000, 'y') + "\x7f"}};
    const Diagnosis diagnosis = Diagnose(state);
    ASSERT_EQ(diagnosis.findings.size(), 3u);
    for (const std::string& finding : diagnosis.findings) {
        EXPECT_LE(finding.size(), 2 * kFindingCharacters) << finding;
        EXPECT_EQ(finding, FirstCharacters(finding, kFindingCharacters));
        EXPECT_TRUE(std::none_of(finding.begin(), finding.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
        })) << finding;
    }
    EXPECT_EQ(diagnosis.findings[0], "本机 80 端口由 evil name.exe 监听");
    EXPECT_EQ(diagnosis.clause.find('\n'), std::string::npos);
}

class DiagnosedOutageTest : public testing::MonitorTest {};

// The start line, the event log, the record, the report, the plain gateway's message with the
// clause and the robot's with every finding; the look bounded by the time-out.
TEST_F(DiagnosedOutageTest, AnOutagesStartSaysWhatTheServerShows) {
    const std::string robot = "http://127.0.0.1:8080/cgi-bin/webhook/send?key=k";
    writeSettings([&](PlainSettings& s) {
        s[setting::kFailureLimit].setText("1");
        s[setting::kTimeout].setText("3");
        s[setting::kSms].setChecked(true);
        s[setting::kGateways].setText("http://sms.example/send?m={msg} " + robot);
    });
    system_.serverState.listener = PortListener{80, false, ""};
    system_.serverState.processor = {{"w3wp.exe", 3}};
    system_.answers.push_back(testing::NoAnswer());
    monitor().check();

    ASSERT_EQ(system_.looks.size(), 1u);
    ASSERT_TRUE(system_.looks[0].site) << "the page's host and port";
    EXPECT_EQ(system_.looks[0].site->host, "www.example.com");
    EXPECT_EQ(system_.looks[0].site->port, 80);
    EXPECT_EQ(system_.looks[0].withinMilliseconds, 3000) << "within the page's time-out";
    const std::string started =
        "网站故障开始：累计 1 次错误，首次：网页无法访问：超时，用时 8000 ms；诊断：本机 80 "
        "端口无程序监听；CPU：w3wp.exe 3%";
    EXPECT_EQ(logLines()[1], started);
    EXPECT_EQ(system_.reported[0].text, started);
    ASSERT_TRUE(ReadOutage(paths_));
    EXPECT_EQ(ReadOutage(paths_)->diagnosis, "本机 80 端口无程序监听；CPU：w3wp.exe 3%");

    ASSERT_EQ(system_.requests.size(), 2u);
    EXPECT_TRUE(system_.requests[1].ends_with(PercentEncode("；本机80端口无程序监听")))
        << system_.requests[1];
    ASSERT_EQ(system_.posts.size(), 1u);
    const std::string content =
        nlohmann::json::parse(system_.posts[0].json)["text"]["content"].get<std::string>();
    // The alert, then the diagnosis's heading and each finding on a line of its own.
    EXPECT_EQ(std::count(content.begin(), content.end(), '\n'), 3) << content;
    EXPECT_TRUE(content.ends_with(" 3%")) << content;

    // Ended, the outage keeps it in the year's file, and the report shows it.
    system_.pass(60);
    monitor().check();
    const auto past = ReadPastOutages(paths_, {std::to_string(2026)}, 10);
    ASSERT_EQ(past.size(), 1u);
    EXPECT_EQ(past[0].diagnosis, "本机 80 端口无程序监听；CPU：w3wp.exe 3%");
    EXPECT_NE(
        testing::ReadBytes(paths_.reportFile).find(system_.toUtf8("诊断：本机 80 端口无程序监听")),
        std::string::npos);
}

}  // namespace
}  // namespace brenvolt
