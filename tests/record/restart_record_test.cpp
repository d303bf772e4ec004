/*
 * Checks that the time of the last restart is kept in a file, by recording and reading it in a
 * temporary folder, and that a link in the file's place is replaced without touching what it leads
 * to.
 */
#include "record/restart_record.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_folder.h"

namespace brenvolt {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

MonitorPaths PathsIn(const TempFolder& folder) {
    return MonitorPaths::In(folder.file(""));
}

TEST(RestartRecord, ALinkInItsPlaceIsReplacedNeverWrittenThrough) {
    TempFolder folder;
    const MonitorPaths paths = PathsIn(folder);
    const std::string target = folder.file("somebody-elses.txt");
    WriteBytes(target, "12");
    std::filesystem::create_hard_link(target, paths.rebootRecord);
    // Existence is about the name, reading about usable content: a link counts as present while
    // its content gives no value.
    EXPECT_TRUE(RestartRecordExists(paths));
    EXPECT_EQ(ReadLastRestart(paths), std::nullopt) << "not read through a link";
    EXPECT_TRUE(RecordRestart(paths, 1800000000));
    // Both names shared one file, so unchanged bytes here show that the record was put in place as
    // a new file.
    EXPECT_EQ(ReadBytes(target), "12");
    EXPECT_EQ(ReadLastRestart(paths), 1800000000);
#ifndef _WIN32  // Wine makes no symbolic links
    std::filesystem::remove(paths.rebootRecord);
    std::filesystem::create_symlink(folder.file("nowhere"), paths.rebootRecord);
    // std::filesystem::exists follows links and would say no here, so the check has to look at the
    // link itself.
    EXPECT_TRUE(RestartRecordExists(paths)) << "a link that leads nowhere is there too";
#endif
}

TEST(RestartRecord, OutlivesTheProcessInItsFileAndSaysWhenItCannotBeWritten) {
    TempFolder folder;
    MonitorPaths paths = PathsIn(folder);
    EXPECT_EQ(ReadLastRestart(paths), std::nullopt);
    EXPECT_TRUE(RecordRestart(paths, 1800000000));
    EXPECT_EQ(ReadLastRestart(paths), 1800000000);

    // The parent folder is missing, so the write cannot succeed; the failure comes back as false.
    paths.rebootRecord = folder.file("missing") + "/brenvolt-reboot.txt";
    EXPECT_FALSE(RecordRestart(paths, 1800000100));
}

}  // namespace
}  // namespace brenvolt
