/*
 * Checks how lengths of time are worded, how the log holds, bounds, rotates and at the end
 * accounts for its lines, and how the settings file's fingerprint follows its contents. Each log
 * test makes its paths in a temporary folder and spoils one of them, with a folder that does not
 * exist or one that stands where a file should go, so that writing or renaming fails. Two of them
 * then clear the obstacle and append again, which is how the log recovers.
 */
#include "monitor/words/duration_words.h"
#include "monitor/journal/monitor_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "record/log_file.h"
#include "monitor/settings/monitor_settings.h"
#include "support/temp_folder.h"

namespace brenvolt {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

MonitorPaths PathsIn(const TempFolder& folder) {
    return MonitorPaths::In(folder.file(""));
}

// Every length of time in one form, in the log, the messages and the report.
TEST(DurationWordsTest, OneFormForEveryLength) {
    // At most the two largest units are said and the rest is cut, not rounded: 7530 seconds are 2
    // h 5 min 30 s, said without the 30. A second unit of zero is left out, and a negative length
    // is said as zero.
    const struct {
        std::int64_t seconds;
        const char* said;
    } cases[] = {
        {-5, "0 秒"},
        {0, "0 秒"},
        {45, "45 秒"},
        {60, "1 分"},
        {83, "1 分 23 秒"},
        {3599, "59 分 59 秒"},
        {3600, "1 小时"},
        {7530, "2 小时 5 分"},
        {86399, "23 小时 59 分"},
        {86400, "1 天"},
        {3 * 86400 + 4 * 3600 + 59, "3 天 4 小时"},
    };
    for (const auto& example : cases) {
        EXPECT_EQ(texts::DurationWords(example.seconds), example.said) << example.seconds;
    }
}

TEST(MonitorLog, LinesWaitWhileTheFileCannotBeWrittenAndPastTheBoundOneLineCountsTheLost) {
    TempFolder folder;
    MonitorPaths paths = PathsIn(folder);
    const std::string later = folder.file("later");
    paths.logFile = later + "/brenvoltlog.txt";  // not there yet: nothing can be written
    MonitorLog log(paths);
    // The lines past the bound are dropped, not the oldest: 0 to 999 wait, and the last five only
    // add to the count.
    for (std::size_t i = 0; i < kMaxWaitingLogLines + 5; ++i) log.append(std::to_string(i));
    EXPECT_EQ(log.waiting(), kMaxWaitingLogLines);
    EXPECT_FALSE(log.flush());

    std::filesystem::create_directory(later);
    // Appending tries the file again by itself: the waiting lines go first, then the count of the
    // lost, then this line.
    log.append("after");
    const std::string written = ReadBytes(paths.logFile);
    EXPECT_TRUE(written.starts_with("0\r\n1\r\n2\r\n")) << written.substr(0, 20);
    EXPECT_TRUE(written.ends_with("999\r\n日志文件曾无法写入，另有 5 行日志未能记录\r\nafter\r\n"))
        << written.substr(written.size() - 80);
    EXPECT_EQ(log.waiting(), 0u);
}

TEST(MonitorLog, ALogThatCannotBeRotatedIsSaidOnceUntilItIsRotatedAgain) {
    TempFolder folder;
    const MonitorPaths paths = PathsIn(folder);
    // A folder with something in it under the rotated name keeps the log from being renamed to it.
    std::filesystem::create_directory(paths.rotatedLogFile);
    WriteBytes(paths.rotatedLogFile + "/keep", "kept");
    WriteBytes(paths.logFile, std::string(kLogRotationBytes + 1, 'x'));
    const std::string said = "日志文件" + paths.logFile + "已超过 10 MB，但无法改名为" +
                             paths.rotatedLogFile + "：日志继续写入原文件\r\n";
    MonitorLog log(paths);
    log.append("a");
    log.append("b");
    // The line that met the failure is written before the notice, and the second failure adds no
    // notice.
    EXPECT_TRUE(ReadBytes(paths.logFile).ends_with("xa\r\n" + said + "b\r\n"));

    // With the way free, the next line rotates first, so the new log holds only c. That success
    // also lets a later failure be said again.
    std::filesystem::remove_all(paths.rotatedLogFile);
    log.append("c");
    EXPECT_EQ(ReadBytes(paths.logFile), "c\r\n");
    // The rotation left a file under this name, which must go before a folder can take its place.
    std::filesystem::remove(paths.rotatedLogFile);
    std::filesystem::create_directory(paths.rotatedLogFile);
    WriteBytes(paths.rotatedLogFile + "/keep", "kept");
    WriteBytes(paths.logFile, std::string(kLogRotationBytes + 1, 'x'));
    log.append("d");
    EXPECT_TRUE(ReadBytes(paths.logFile).ends_with("xd\r\n" + said)) << "said again";
}

TEST(MonitorLog, WhatCannotBeWrittenByTheEndIsCountedToWhoeverAsked) {
    TempFolder folder;
    MonitorPaths paths = PathsIn(folder);
    paths.logFile = folder.file("missing") + "/brenvoltlog.txt";
    std::size_t lost = 0;
    {
        // The log's end comes with this block, so the counter it writes to is declared outside and
        // outlives it.
        MonitorLog log(paths);
        log.whenLinesAreLostAtTheEnd([&](std::size_t count) { lost = count; });
        for (int i = 0; i < 3; ++i) log.append(std::to_string(i));
    }
    EXPECT_EQ(lost, 3u);
}

TEST(SettingsFileFingerprint, ChangesWithTheContentsEvenAtTheSameSizeAtOnce) {
    TempFolder folder;
    const std::string path = folder.file("brenvolt.txt");
    // No file gives no fingerprint, which differs from that of any contents.
    EXPECT_EQ(SettingsFileFingerprint(path), std::nullopt);
    WriteBytes(path, "2`jg`60\r\n");
    const auto first = SettingsFileFingerprint(path);
    ASSERT_TRUE(first);
    EXPECT_EQ(SettingsFileFingerprint(path), first);
    WriteBytes(path, "2`jg`90\r\n");  // the common edit: same size, same second
    EXPECT_NE(SettingsFileFingerprint(path), first);
}

}  // namespace
}  // namespace brenvolt
