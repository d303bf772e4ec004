// What the console reads back of the monitor's metrics file.
#include "record/metrics_file.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace brenvolt {
namespace {

using testing::TempFolder;
using testing::WriteBytes;

// A state needs a readable brenvolt_monitor_running sample; the other samples fill in fields that
// may stay empty. Labels are optional, as the second file shows.
TEST(MetricsFileTest, TheMonitorsOwnStateIsReadBackAndAnythingElseIsNoState) {
    TempFolder folder;
    const MonitorPaths paths = MonitorPaths::In(folder.file(""));
    EXPECT_FALSE(ReadMonitorState(paths)) << "no file";

    // The url label holds a blank, so a sample cannot be cut at its first blank: the value follows
    // the closing brace. The maintenance end lies 1800 seconds after the last check.
    ASSERT_TRUE(
        WriteMetricsFile(paths,
                         "# HELP brenvolt_monitor_running Whether the monitor runs.\n"
                         "brenvolt_monitor_running{url=\"http://a b/\"} 1\n"
                         "brenvolt_interval_seconds{url=\"http://a b/\"} 60\n"
                         "brenvolt_timeout_seconds{url=\"http://a b/\"} 8\n"
                         "brenvolt_last_check_timestamp_seconds{url=\"http://a b/\"} 1797439921\n"
                         "brenvolt_response_seconds{url=\"http://a b/\"} 0.012\n"
                         "brenvolt_up{url=\"http://a b/\"} 0\n"
                         "brenvolt_http_status{url=\"http://a b/\"} 503\n"
                         "brenvolt_outage{url=\"http://a b/\"} 1\n"
                         "brenvolt_maintenance_end_timestamp_seconds{url=\"http://a b/\"} "
                         "1797441721\n"));
    const std::optional<MonitorStateInFile> state = ReadMonitorState(paths);
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->running);
    EXPECT_EQ(state->lastCheckUtc, 1797439921);
    EXPECT_EQ(state->intervalSeconds, 60);
    EXPECT_EQ(state->timeoutSeconds, 8);
    // EXPECT_EQ with false would fail on an empty optional, whereas EXPECT_FALSE accepts one, so
    // this asks for a check that was made and was not clean.
    EXPECT_EQ(state->lastCheckClean, false);
    EXPECT_TRUE(state->outage);
    EXPECT_EQ(state->maintenanceEndUtc, 1797441721);

    // A single sample without labels is enough for a state, and 0 means stopped, which differs
    // from having no state.
    ASSERT_TRUE(WriteMetricsFile(paths, "brenvolt_monitor_running 0\n"));
    const std::optional<MonitorStateInFile> stopped = ReadMonitorState(paths);
    ASSERT_TRUE(stopped);
    EXPECT_FALSE(stopped->running);
    EXPECT_FALSE(stopped->lastCheckUtc) << "no check yet";
    EXPECT_FALSE(stopped->lastCheckClean);
    EXPECT_FALSE(stopped->maintenanceEndUtc);

    // In turn: an empty file, a file without the running sample, a value that is no number, and a
    // sample with no value.
    for (const char* other :
         {"", "brenvolt_up 1\n", "brenvolt_monitor_running x\n", "brenvolt_monitor_running\n"}) {
        ASSERT_TRUE(WriteMetricsFile(paths, other));
        EXPECT_FALSE(ReadMonitorState(paths)) << other;
    }
}

}  // namespace
}  // namespace brenvolt
