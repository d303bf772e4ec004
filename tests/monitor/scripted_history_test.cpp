// One scripted history, from the start of the monitor to its stop: checks across midnight, an
// outage with every action, a reminder and a recovery. The files the monitor leaves behind (the
// record, the day figures, the ended outage, the restart time, the report, the log) and the
// outage record while it was under way must come out byte for byte as the files in
// scripted_history/. BRENVOLT_WRITE_EXPECTED=1 writes them there instead, after a deliberate
// change of a format.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "monitor/loop/monitor.h"
#include "monitor/words/monitor_texts.h"
#include "monitor/report/report_input.h"
#include "monitor/report/site_report.h"
#include "monitor_fixture.h"
#include "settings/setting_names.h"

namespace brenvolt {
namespace {

using testing::Good;
using testing::MonitorTest;
using testing::NoAnswer;
using testing::ReadBytes;
using testing::WriteBytes;

const std::filesystem::path kExpected = BRENVOLT_SCRIPTED_HISTORY_DIR;
constexpr char kOutageUnderWay[] = "outage-under-way.txt";
constexpr char kMetricsInOutage[] = "metrics-in-outage.prom";

class ScriptedHistoryTest : public MonitorTest {
  protected:
    void runHistory() {
        writeSettings([](PlainSettings& s) {
            s[setting::kInterval].setText("60");
            s[setting::kTimeout].setText("8");
            s[setting::kFailureLimit].setText("3");
            s[setting::kCpuThreshold].setText("90");
            s[setting::kRunProgram].setChecked(true);
            s[setting::kProgramPath].setText("C:\\tools\\repair.bat");
            s[setting::kRestart].setChecked(true);
            s[setting::kSms].setChecked(true);
            s[setting::kGateways].setText(
                "http://sms.example/send?user=ops&key=secret&m={msg}&t={time}");
        });
        // 2026-12-16 23:40:10 +08:00: midnight comes during the outage.
        system_.clock = 1797435610;
        HttpAnswer secure = Good();
        secure.certificate = CertificateEnd{1797435610 + 10 * 24 * 3600, "2026-12-26"};
        const std::vector<HttpAnswer> answers = {
            Good(),     Good(),     NoAnswer(), NoAnswer(), NoAnswer(),  // the outage starts
            NoAnswer(), NoAnswer(), NoAnswer(),                          // the program again
            NoAnswer(), NoAnswer(),                                      // after an hour: reminded
            Good(),                                                      // back
            secure,     Good(),     Good()};
        system_.answers.assign(answers.begin(), answers.end());
        system_.loads = {{10, 40}, {12, 41}, {95, 42}, {20, 43}};
        system_.stopAfterWaits = static_cast<int>(answers.size());
        system_.onWait = [this](int waits) {
            if (waits == 4) {  // the outage began at this check, and its report was made
                monitorsReport_ = ReadBytes(paths_.reportFile);
                const std::int64_t madeAt = system_.clock - system_.waited.back() / 1000;
                const ReportContext asReportCommand{
                    "http://www.example.com/", MonitorMode::Process, 90, 101, std::nullopt, ""};
                commandsReport_ = MakeReport(
                    ReadReportInput(paths_, asReportCommand, testing::ChinaTimestamp(madeAt)));
            }
            if (waits == 6) {
                outageUnderWay_ = ReadBytes(paths_.outageRecord);
                metricsInOutage_ = ReadBytes(paths_.metricsFile);
            }
            if (waits == 8) system_.pass(60 * 60);
        };
        ASSERT_EQ(monitor().run(), 0);
    }

    // Everything in the folder but the settings file, which the test wrote.
    std::vector<std::string> leftBehind() const {
        std::vector<std::string> names;
        for (const std::string& name : folder_.entries()) {
            if (name != "brenvolt.txt") names.push_back(name);
        }
        return names;
    }

    std::string outageUnderWay_;
    std::string metricsInOutage_;
    std::string monitorsReport_;
    std::string commandsReport_;  // made from the files alone, as --report makes it
};

TEST_F(ScriptedHistoryTest, LeavesTheFilesItAlwaysLeft) {
    runHistory();
    ASSERT_FALSE(outageUnderWay_.empty());
    if (std::getenv("BRENVOLT_WRITE_EXPECTED")) {
        std::filesystem::remove_all(kExpected);
        std::filesystem::create_directories(kExpected);
        for (const std::string& name : leftBehind()) {
            WriteBytes((kExpected / name).string(), ReadBytes(folder_.file(name)));
        }
        WriteBytes((kExpected / kOutageUnderWay).string(), outageUnderWay_);
        WriteBytes((kExpected / kMetricsInOutage).string(), metricsInOutage_);
        GTEST_SKIP() << "expected files written to " << kExpected;
    }

    std::vector<std::string> expected;
    for (const auto& entry : std::filesystem::directory_iterator(kExpected)) {
        if (entry.path().filename() != kOutageUnderWay &&
            entry.path().filename() != kMetricsInOutage) {
            expected.push_back(entry.path().filename().string());
        }
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(leftBehind(), expected);
    for (const std::string& name : leftBehind()) {
        EXPECT_EQ(ReadBytes(folder_.file(name)), ReadBytes((kExpected / name).string())) << name;
    }
    EXPECT_EQ(outageUnderWay_, ReadBytes((kExpected / kOutageUnderWay).string()));
    EXPECT_EQ(metricsInOutage_, ReadBytes((kExpected / kMetricsInOutage).string()));
}

// --report, which hears nothing of the running monitor, makes the page the monitor made.
TEST_F(ScriptedHistoryTest, TheReportCommandMakesThePageTheMonitorMade) {
    runHistory();
    ASSERT_FALSE(monitorsReport_.empty());
    EXPECT_NE(monitorsReport_.find("最近一次：网页无法访问"), std::string::npos);
    EXPECT_EQ(commandsReport_, monitorsReport_);
}

}  // namespace
}  // namespace brenvolt
