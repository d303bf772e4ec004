// Maintenance ordered for a while: its length as a script writes it, and its file.
#include "record/maintenance_order.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace brenvolt {
namespace {

using testing::TempFolder;
using testing::WriteBytes;

TEST(MaintenanceOrder, ALengthIsSecondsMinutesOrHoursUpToAWeek) {
    const struct {
        const char* text;
        std::optional<std::int64_t> seconds;
    } cases[] = {
        {"90s", 90},
        {"30m", 1800},
        {"2h", 7200},
        {"168h", 7 * 24 * 3600},
        {"169h", std::nullopt},
        {"0m", std::nullopt},
        {"-5m", std::nullopt},
        {"30", std::nullopt},
        {"m", std::nullopt},
        {"1.5h", std::nullopt},
        {"30M", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& example : cases) {
        EXPECT_EQ(MaintenanceLength(example.text), example.seconds) << example.text;
    }
}

TEST(MaintenanceOrder, WhatIsWrittenIsReadBackAndADamagedOneIsNone) {
    TempFolder folder;
    const MonitorPaths paths = MonitorPaths::In(folder.file(""));
    EXPECT_FALSE(ReadMaintenanceOrder(paths));
    ASSERT_TRUE(WriteMaintenanceOrder(paths, {1797388210, "发布新版本\r\n第二行"}));
    const auto order = ReadMaintenanceOrder(paths);
    ASSERT_TRUE(order);
    EXPECT_EQ(order->endUtc, 1797388210);
    EXPECT_EQ(order->reason, "发布新版本  第二行") << "one line";
    WriteBytes(paths.maintenanceOrder, "end=soon\r\nreason=x\r\n");
    EXPECT_FALSE(ReadMaintenanceOrder(paths));
    EXPECT_TRUE(RemoveMaintenanceOrder(paths));
    EXPECT_TRUE(RemoveMaintenanceOrder(paths)) << "none is there: nothing to remove";
    EXPECT_FALSE(ReadMaintenanceOrder(paths));
}

}  // namespace
}  // namespace brenvolt
