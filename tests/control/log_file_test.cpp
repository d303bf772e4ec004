#include "control/log_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_folder.h"

namespace brenvolt {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

TEST(MonitorLog, AppendsLinesWithCrLf) {
    TempFolder folder;
    const MonitorPaths paths = MonitorPaths::In(folder.file(""));
    AppendLogLine(paths, "one");
    AppendLogLine(paths, "two");
    EXPECT_EQ(ReadBytes(paths.logFile), "one\r\ntwo\r\n");
}

TEST(MonitorLog, PastTenMegabytesTheLogIsRotatedAndANewOneBegins) {
    TempFolder folder;
    const MonitorPaths paths = MonitorPaths::In(folder.file(""));
    WriteBytes(paths.rotatedLogFile, "older rotated log\r\n");
    const std::string full(kLogRotationBytes + 1, 'x');
    WriteBytes(paths.logFile, full);

    AppendLogLine(paths, "fresh");
    EXPECT_EQ(ReadBytes(paths.logFile), "fresh\r\n");
    EXPECT_EQ(ReadBytes(paths.rotatedLogFile).size(), full.size()) << "the older one is replaced";

    AppendLogLine(paths, "again");
    EXPECT_EQ(ReadBytes(paths.logFile), "fresh\r\nagain\r\n");
}

TEST(MonitorLog, ExactlyTenMegabytesIsNotYetRotated) {
    TempFolder folder;
    const MonitorPaths paths = MonitorPaths::In(folder.file(""));
    WriteBytes(paths.logFile, std::string(kLogRotationBytes, 'x'));
    AppendLogLine(paths, "y");
    EXPECT_EQ(ReadBytes(paths.logFile).size(), kLogRotationBytes + 3);
    EXPECT_FALSE(std::filesystem::exists(paths.rotatedLogFile));
}

}  // namespace
}  // namespace brenvolt
