/*
 * Drives AppendLogLine against real files in a temporary folder. Each test prepares the log, and
 * where needed the rotated log, then appends and compares the bytes on disk. Rotation is judged on
 * the size found before the new line is added, and a failed rotation still lets the line through.
 * A log that is a link is refused outright.
 */
#include "record/log_file.h"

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
    // One byte over the limit is the smallest size that rotates; the test for exactly the limit
    // covers the other side.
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
    // The three added bytes are "y", CR and LF. This append itself carries the log past the limit,
    // yet nothing is moved aside by it.
    EXPECT_EQ(ReadBytes(paths.logFile).size(), kLogRotationBytes + 3);
    EXPECT_FALSE(std::filesystem::exists(paths.rotatedLogFile));
}

TEST(MonitorLog, ALogThatCannotBeMovedAsideIsWrittenOnAndSaidToBeUnrotated) {
    TempFolder folder;
    const MonitorPaths paths = MonitorPaths::In(folder.file(""));
    std::filesystem::create_directory(paths.rotatedLogFile);  // nothing can take its name
    // A file inside keeps the directory from being empty, so it cannot simply be removed or
    // replaced by a rename.
    WriteBytes(paths.rotatedLogFile + "/keep", "kept");
    WriteBytes(paths.logFile, std::string(kLogRotationBytes + 1, 'x'));
    EXPECT_EQ(AppendLogLine(paths, "on"), LogAppend::WrittenUnrotated);
    // The filler has no line end, so its last x stands directly before the new line.
    EXPECT_TRUE(ReadBytes(paths.logFile).ends_with("xon\r\n")) << "no line lost";
    EXPECT_EQ(ReadBytes(paths.rotatedLogFile + "/keep"), "kept");
}

// A link put where the log goes would have the monitor write, with its rights, into a file of
// somebody else's choosing.
TEST(MonitorLog, ALogThatIsALinkIsNeverWritten) {
    TempFolder folder;
    const MonitorPaths paths = MonitorPaths::In(folder.file(""));
    const std::string target = folder.file("somebody-elses.txt");
    WriteBytes(target, "theirs");
    std::filesystem::create_hard_link(target, paths.logFile);
    EXPECT_EQ(AppendLogLine(paths, "line"), LogAppend::Failed);
    EXPECT_EQ(ReadBytes(target), "theirs");
#ifndef _WIN32  // Wine makes no symbolic links
    // Removes one name of the hard-linked file; the target keeps its content under its own name.
    std::filesystem::remove(paths.logFile);
    std::filesystem::create_symlink(target, paths.logFile);
    EXPECT_EQ(AppendLogLine(paths, "line"), LogAppend::Failed);
    EXPECT_EQ(ReadBytes(target), "theirs");
#endif
}

}  // namespace
}  // namespace brenvolt
