// The outage under way in its file, as the monitor and --report read it.
#include "record/outage_record.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace brenvolt {
namespace {

using testing::TempFolder;
using testing::WriteBytes;

// An editor that saves with CR LF leaves no CR in a cause, and what is read is written and read
// back the same (found by the fuzz target).
TEST(OutageRecord, AFileSavedWithCrLfReadsAsTheMonitorsOwnAndBackTheSame) {
    TempFolder folder;
    const MonitorPaths paths = MonitorPaths::In(folder.file(""));
    WriteBytes(paths.outageRecord,
               "start=1797435780\r\nlocal=2026-12-16 23:43:00 +08:00\r\ncause=超时\r\n"
               "messages=2\r\nlatest=无法\r连接\r\ndiagnosis=\r\n");
    const std::optional<Outage> outage = ReadOutage(paths);
    ASSERT_TRUE(outage);
    EXPECT_EQ(outage->startUtc, 1797435780);
    EXPECT_EQ(outage->startLocal, "2026-12-16 23:43:00 +08:00");
    EXPECT_EQ(outage->firstCause, "超时");
    EXPECT_EQ(outage->messagesSent, 2);
    EXPECT_EQ(outage->latestCause, "无法 连接") << "a CR inside is a blank, as it is written";
    EXPECT_EQ(outage->diagnosis, "");
    ASSERT_TRUE(WriteOutage(paths, *outage));
    const std::optional<Outage> again = ReadOutage(paths);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->latestCause, outage->latestCause);
    EXPECT_EQ(again->firstCause, outage->firstCause);
}

}  // namespace
}  // namespace brenvolt
