// --maintenance as the machine allows it: the length first, then the rights, then the order in
// its file and how the running monitor heard of it.
#include "monitor/loop/maintenance_command.h"

#include <gtest/gtest.h>

#include <string>

#include "record/maintenance_order.h"
#include "support/china_time.h"
#include "support/temp_folder.h"

namespace brenvolt {
namespace {

using testing::TempFolder;

TEST(MaintenanceCommand, SaysWhatItDidAndOnlyAnAdministratorChangesAnything) {
    const struct {
        const char* length;
        bool administrator;
        MaintenanceNews news;
        int exitCode;
        const char* line;
        bool ordered;  // an order is in the file afterwards
    } cases[] = {
        {"30m", true, MaintenanceNews::Taken, 0,
         "维护开始：至 2026-12-16 10:30:10 "
         "+08:00（发布），期间照常检测，但不计错误、不执行任何操作；"
         "监控程序已立即采用",
         true},
        {"90s", true, MaintenanceNews::NoMonitor, 0,
         "维护开始：至 2026-12-16 10:01:40 "
         "+08:00（发布），期间照常检测，但不计错误、不执行任何操作；"
         "监控当前未运行，启动后照此执行",
         true},
        {"2h", true, MaintenanceNews::AtNextCheck, 0,
         "维护开始：至 2026-12-16 12:00:10 "
         "+08:00（发布），期间照常检测，但不计错误、不执行任何操作；"
         "监控程序将在下次检测时采用",
         true},
        {"end", true, MaintenanceNews::Taken, 0, "维护已结束，错误照常计数；监控程序已立即采用",
         false},
        {"30m", false, MaintenanceNews::Taken, 5, "需要管理员权限", false},
        {"end", false, MaintenanceNews::Taken, 5, "需要管理员权限", false},
        {"30x", true, MaintenanceNews::Taken, 87, nullptr, false},
        {"", true, MaintenanceNews::Taken, 87,
         "--maintenance 缺少时长：例如 --maintenance 30m \"发布新版本\"，或 --maintenance end",
         false},
        {"30x", false, MaintenanceNews::Taken, 87, nullptr, false},
    };
    for (const auto& example : cases) {
        TempFolder folder;
        const MonitorPaths paths = MonitorPaths::In(folder.file(""));
        int told = 0;
        const MaintenanceCommandMachine machine{example.administrator,
                                                testing::ChinaTimestamp(1797386410), [&] {
                                                    ++told;
                                                    return example.news;
                                                }};
        const SetupResult result = OrderMaintenance(paths, example.length, "发布", machine);
        const std::string what =
            std::string(example.length) + (example.administrator ? " as administrator" : "");
        EXPECT_EQ(result.exitCode, example.exitCode) << what;
        if (example.line) {
            EXPECT_EQ(result.line, example.line) << what;
        } else {
            EXPECT_TRUE(result.line.starts_with("用法：brenvolt-monitor.exe --maintenance"))
                << result.line;
        }
        EXPECT_EQ(ReadMaintenanceOrder(paths).has_value(), example.ordered) << what;
        EXPECT_EQ(told, example.exitCode == 0 ? 1 : 0) << what << ": told only of a change";
    }
}

// An ordinary user's "end" must not lift an administrator's order either.
TEST(MaintenanceCommand, AnOrdinaryUsersEndLeavesTheOrderInForce) {
    TempFolder folder;
    const MonitorPaths paths = MonitorPaths::In(folder.file(""));
    ASSERT_TRUE(WriteMaintenanceOrder(paths, {1797386410 + 3600, "备份"}));
    const MaintenanceCommandMachine user{false, testing::ChinaTimestamp(1797386410), {}};
    EXPECT_EQ(OrderMaintenance(paths, "end", "", user).exitCode, 5);
    const auto order = ReadMaintenanceOrder(paths);
    ASSERT_TRUE(order);
    EXPECT_EQ(order->reason, "备份");
}

}  // namespace
}  // namespace brenvolt
