// Histories of maintenance against the scripted machine, checks a minute apart with err 2, the
// program, the restart and the gateway on: what ran, what was sent, what the log says and what
// the day figures make of the time (availability is up over monitored: maintenance is in
// neither).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/loop/monitor.h"
#include "outage_fixture.h"
#include "support/case_names.h"
#include "record/check_record.h"
#include "record/maintenance_order.h"
#include "settings/setting_names.h"

namespace brenvolt {
namespace {

using testing::NoAnswer;
using testing::WriteBytes;

constexpr std::int64_t kWednesday10 = 1797386410;  // 2026-12-16 10:00:10 +08:00

struct History {
    const char* name;
    std::int64_t firstCheck;  // UTC
    const char* schedule;     // whsd
    // A check a minute: '.' passes, 'x' fails; "--maintenance 30m 发布" before check orderAt,
    // "--maintenance end" before check orderEndAt.
    const char* checks;
    int orderAt = -1;
    int orderEndAt = -1;

    int alerts = 0;
    int recoveries = 0;
    int programRuns = 0;
    int restarts = 0;
    int maintenanceStarts = 0;
    int maintenanceEnds = 0;
    int notCounted = 0;  // checks logged as not counted
    std::int64_t monitoredSeconds = 0;
    std::int64_t downSeconds = 0;
    std::int64_t maintenanceSeconds = 0;
};

const History kHistories[] = {
    // Failures from 10:00 to 10:05: without maintenance the outage starts at the second with the
    // program, the check after it fails and the restart follows; then nothing more runs.
    {.name = "none",
     .firstCheck = kWednesday10,
     .schedule = "",
     .checks = "xxxxxx.",
     .alerts = 1,
     .recoveries = 1,
     .programRuns = 1,
     .restarts = 1,
     .monitoredSeconds = 420,
     .downSeconds = 300},
    {.name = "a window that ends before the outage",
     .firstCheck = kWednesday10,
     .schedule = "每天 10:00-10:03",
     .checks = "...xxx.",
     .alerts = 1,
     .recoveries = 1,
     .programRuns = 1,
     .restarts = 1,
     .maintenanceStarts = 1,
     .maintenanceEnds = 1,
     .monitoredSeconds = 240,
     .downSeconds = 120,
     .maintenanceSeconds = 180},
    // 10:03 and 10:04 count toward nothing: the ladder was climbed before them, once.
    {.name = "a window inside an outage",
     .firstCheck = kWednesday10,
     .schedule = "每天 10:03-10:05",
     .checks = "xxxxxxxx.",
     .alerts = 1,
     .recoveries = 1,
     .programRuns = 1,
     .restarts = 1,
     .maintenanceStarts = 1,
     .maintenanceEnds = 1,
     .notCounted = 2,
     .monitoredSeconds = 420,
     .downSeconds = 300,
     .maintenanceSeconds = 120},
    // The failure of 10:00 is forgotten; the one still on at 10:04 counts from there.
    {.name = "a window across the outage's start",
     .firstCheck = kWednesday10,
     .schedule = "每天 10:01-10:04",
     .checks = "xxxxxxx.",
     .alerts = 1,
     .recoveries = 1,
     .programRuns = 1,
     .restarts = 1,
     .maintenanceStarts = 1,
     .maintenanceEnds = 1,
     .notCounted = 3,
     .monitoredSeconds = 300,
     .downSeconds = 120,
     .maintenanceSeconds = 180},
    // The site comes back at 10:05, in the window: the recovery message still goes.
    {.name = "a window across the outage's end",
     .firstCheck = kWednesday10,
     .schedule = "每天 10:03-10:06",
     .checks = "xxxxx....",
     .alerts = 1,
     .recoveries = 1,
     .programRuns = 1,
     .restarts = 1,
     .maintenanceStarts = 1,
     .maintenanceEnds = 1,
     .notCounted = 2,
     .monitoredSeconds = 360,
     .downSeconds = 120,
     .maintenanceSeconds = 180},
    // 23:55 to 00:04: the window of the 16th goes on into the 17th.
    {.name = "a window across midnight",
     .firstCheck = kWednesday10 + 13 * 3600 + 55 * 60,
     .schedule = "每天 23:58-00:02",
     .checks = "xxxxxxxxxx",
     .alerts = 1,
     .programRuns = 1,
     .restarts = 1,
     .maintenanceStarts = 1,
     .maintenanceEnds = 1,
     .notCounted = 4,
     .monitoredSeconds = 360,
     .downSeconds = 300,
     .maintenanceSeconds = 240},
    // Two windows that touch are one spell: one start, one end, one spell recorded.
    {.name = "two windows that touch",
     .firstCheck = kWednesday10,
     .schedule = "每天 10:01-10:03；每天 10:03-10:05",
     .checks = "..........",
     .maintenanceStarts = 1,
     .maintenanceEnds = 1,
     .monitoredSeconds = 360,
     .maintenanceSeconds = 240},
    // A Wednesday: Thursday's window is not today's. The program mends the site: no restart.
    {.name = "a weekday window",
     .firstCheck = kWednesday10,
     .schedule = "周四 10:00-11:00；周三 10:01-10:03",
     .checks = "xxxxx.",
     .alerts = 1,
     .recoveries = 1,
     .programRuns = 1,
     .restarts = 0,
     .maintenanceStarts = 1,
     .maintenanceEnds = 1,
     .notCounted = 2,
     .monitoredSeconds = 240,
     .downSeconds = 60,
     .maintenanceSeconds = 120},
    {.name = "a date window",
     .firstCheck = kWednesday10,
     .schedule = "2026-12-15 10:00-11:00；2026-12-16 10:00-10:02",
     .checks = "xxxx.",
     .alerts = 1,
     .recoveries = 1,
     .programRuns = 1,
     .restarts = 0,
     .maintenanceStarts = 1,
     .maintenanceEnds = 1,
     .notCounted = 2,
     .monitoredSeconds = 180,
     .downSeconds = 60,
     .maintenanceSeconds = 120},
    // Ordered at 10:03 for half an hour and ended at 10:06: the ladder was climbed before it, and
    // is not climbed again after it.
    {.name = "a deploy command during an outage and its end",
     .firstCheck = kWednesday10,
     .schedule = "",
     .checks = "xxxxxxxxx.",
     .orderAt = 3,
     .orderEndAt = 6,
     .alerts = 1,
     .recoveries = 1,
     .programRuns = 1,
     .restarts = 1,
     .maintenanceStarts = 1,
     .maintenanceEnds = 1,
     .notCounted = 3,
     .monitoredSeconds = 420,
     .downSeconds = 300,
     .maintenanceSeconds = 180},
};

class MaintenanceHistoryTest : public testing::OutageTest,
                               public ::testing::WithParamInterface<History> {
  protected:
    void play(const History& history) {
        writeSettings([](PlainSettings& s) {
            s[setting::kInterval].setText("60");
            s[setting::kFailureLimit].setText("2");
            s[setting::kSms].setChecked(true);
            s[setting::kGateways].setText("http://sms.example/send?key=secret&m={msg}");
            s[setting::kRunProgram].setChecked(true);
            s[setting::kProgramPath].setText("c:\\site\\repair.bat");
            s[setting::kRestart].setChecked(true);
        });
        if (*history.schedule) {
            WriteBytes(paths_.moreSettingsFile, "2`whsd`" + std::string(history.schedule) + "\r\n");
        }
        system_.clock = history.firstCheck;
        const std::string checks = history.checks;
        for (std::size_t i = 0; i < checks.size(); ++i) {
            if (static_cast<int>(i) == history.orderAt) {
                ASSERT_TRUE(WriteMaintenanceOrder(paths_, {system_.clock + 30 * 60, "发布"}));
            }
            if (static_cast<int>(i) == history.orderEndAt) {
                ASSERT_TRUE(RemoveMaintenanceOrder(paths_));
            }
            this->checks(1, checks[i] == 'x');
        }
    }
    int logged(const std::string& part) const {
        int count = 0;
        for (const std::string& line : logLines()) count += line.find(part) != std::string::npos;
        return count;
    }
    DaySummary figures() const {
        std::vector<CheckEntry> entries;
        for (const char* date : {"20261216", "20261217"}) {
            for (CheckEntry& entry : CheckRecord(paths_.folder).day(date)) {
                entries.push_back(std::move(entry));
            }
        }
        return Summarize("", entries);
    }
};

TEST_P(MaintenanceHistoryTest, ActsSendsLogsAndCountsTimeAsMaintenanceAllows) {
    const History& history = GetParam();
    play(history);
    int alerts = 0;
    int recoveries = 0;
    for (const std::string& message : messages()) {
        alerts += message.find("报警") != std::string::npos;
        recoveries += message.find("已恢复正常") != std::string::npos;
    }
    EXPECT_EQ(alerts, history.alerts);
    EXPECT_EQ(recoveries, history.recoveries);
    int programRuns = 0;
    int restarts = 0;
    for (const std::string& event : system_.events) {
        programRuns += event == "start c:\\site\\repair.bat";
        restarts += event == "restart";
    }
    EXPECT_EQ(programRuns, history.programRuns);
    EXPECT_EQ(restarts, history.restarts);
    EXPECT_EQ(logged("网站故障开始"), history.alerts);
    EXPECT_EQ(logged("维护开始：至 "), history.maintenanceStarts);
    EXPECT_EQ(logged("维护结束"), history.maintenanceEnds);
    EXPECT_EQ(logged("（维护中，不计错误）"), history.notCounted);
    const DaySummary day = figures();
    EXPECT_EQ(day.monitoredSeconds, history.monitoredSeconds);
    EXPECT_EQ(day.downSeconds, history.downSeconds);
    EXPECT_EQ(day.maintenanceSeconds, history.maintenanceSeconds);
}

INSTANTIATE_TEST_SUITE_P(Histories, MaintenanceHistoryTest, ::testing::ValuesIn(kHistories),
                         [](const ::testing::TestParamInfo<History>& info) {
                             return testing::CaseName(info.param.name);
                         });

}  // namespace
}  // namespace brenvolt
