// Who could change what a program that runs with administrator rights is, loads or calls,
// judged over a scripted file system.
#include "platform/program_reach.h"
#include "support/scripted_places.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace brenvolt {
namespace {

using testing::kAdministratorsOnly;
using testing::ScriptedPlaces;

// Three judgements are run over ScriptedPlaces, a file system made of maps: folders holds the
// listings, rules the descriptors, and asked records the places looked up. Each judgement returns
// nothing when all is out of others' reach, or else the place that is not, with a mark for a
// folder too large to judge. A path without rules of its own counts as out of reach, so a test
// only scripts the exceptions. Programs are judged with their surroundings, single files only with
// the folders above them.
constexpr char kUsersMayWrite[] = "O:BAD:P(A;;FA;;;BA)(A;;0x1301bf;;;AU)";

// The two flags say whether the entry is a folder and whether it is a link. Neither helper makes
// links; the test that needs them writes the braces out.
FolderEntry File(const std::string& path) {
    return {path, false, false};
}
FolderEntry Folder(const std::string& path) {
    return {path, true, false};
}

// A batch file can call anything below its folder, so its subfolders are walked to any depth; for
// an exe only the files directly beside it count. The same writable x.ps1 is therefore named for
// fix.cmd and ignored for fix.exe.
TEST(ProgramReachTest, WhatTheProgramLoadsOrCallsDecidesAsMuchAsTheProgram) {
    const struct {
        const char* what;
        const char* program;
        const char* changeable;  // a place users may write, or nothing
        const char* found;       // what is named, or nothing when it runs
    } cases[] = {
        {"all out of reach", "C:\\tools\\fix.exe", nullptr, nullptr},
        {"the program", "C:\\tools\\fix.exe", "C:\\tools\\fix.exe", "C:\\tools\\fix.exe"},
        {"a library beside it", "C:\\tools\\fix.exe", "C:\\tools\\helper.dll",
         "C:\\tools\\helper.dll"},
        {"a script beside a batch file", "C:\\tools\\fix.bat", "C:\\tools\\step.cmd",
         "C:\\tools\\step.cmd"},
        {"the folder above, which could replace it", "C:\\tools\\fix.exe", "C:\\", "C:\\"},
        {"a subfolder of a program's folder", "C:\\tools\\fix.exe", "C:\\tools\\data", nullptr},
        {"a subfolder of a batch file's folder", "C:\\tools\\fix.bat", "C:\\tools\\data",
         "C:\\tools\\data"},
        {"a file deep below a batch file", "C:\\tools\\fix.cmd", "C:\\tools\\data\\deep\\x.ps1",
         "C:\\tools\\data\\deep\\x.ps1"},
        {"below an exe, nobody looks", "C:\\tools\\fix.exe", "C:\\tools\\data\\deep\\x.ps1",
         nullptr},
    };
    for (const auto& example : cases) {
        ScriptedPlaces places;
        places.folders["C:\\tools"] = {File("C:\\tools\\fix.exe"),  File("C:\\tools\\fix.bat"),
                                       File("C:\\tools\\fix.cmd"),  File("C:\\tools\\helper.dll"),
                                       File("C:\\tools\\step.cmd"), Folder("C:\\tools\\data")};
        places.folders["C:\\tools\\data"] = {Folder("C:\\tools\\data\\deep")};
        places.folders["C:\\tools\\data\\deep"] = {File("C:\\tools\\data\\deep\\x.ps1")};
        if (example.changeable) {
            // The root as Windows has it: users may make folders there, which replaces nothing.
            places.rules[example.changeable] = std::string(example.changeable) == "C:\\"
                                                   ? "O:BAD:P(A;;FA;;;BA)(A;;0x1301bf;;;AU)"
                                                   : kUsersMayWrite;
        }
        // try_emplace leaves the root alone if the row has just set its rules. In the other rows
        // users may make folders at the root, which must not count as reach.
        places.rules.try_emplace("C:\\", "O:BAD:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;;LC;;;AU)");
        const auto unsafe = ProgramReachableByOthers(example.program, places);
        if (!example.found) {
            // The message is only evaluated when the expectation fails, and then unsafe holds a
            // value, so reading its path is sound.
            EXPECT_FALSE(unsafe) << example.what << ": " << unsafe->path;
            continue;
        }
        ASSERT_TRUE(unsafe) << example.what;
        EXPECT_EQ(unsafe->path, example.found) << example.what;
        EXPECT_FALSE(unsafe->tooManyToJudge) << example.what;
    }
}

// What cannot be judged is reported like something others can write. The steps share one
// ScriptedPlaces, and each changes it just enough to leave a single reason for the answer.
TEST(ProgramReachTest, ALinkAnUnlistableFolderOrUnreadableRulesCountAsReachable) {
    ScriptedPlaces places;
    places.folders["C:\\tools"] = {File("C:\\tools\\fix.exe"),
                                   {"C:\\tools\\helper.dll", false, true}};
    EXPECT_EQ(ProgramReachableByOthers("C:\\tools\\fix.exe", places)->path,
              "C:\\tools\\helper.dll");

    // This listing replaces the one with the linked library; otherwise that link would still be
    // found for the exe.
    places.folders["C:\\tools"] = {File("C:\\tools\\fix.exe"), {"C:\\tools\\data", true, true}};
    EXPECT_FALSE(ProgramReachableByOthers("C:\\tools\\fix.exe", places))
        << "an exe's subfolders are not its business, linked or not";
    EXPECT_EQ(ProgramReachableByOthers("C:\\tools\\fix.bat", places)->path, "C:\\tools\\data");

    places.unlistable = "C:\\tools";
    EXPECT_EQ(ProgramReachableByOthers("C:\\tools\\fix.exe", places)->path, "C:\\tools");

    // With the folder listable again and the listings gone, the program's own rules are the only
    // thing left to object to.
    places.unlistable.clear();
    places.folders.clear();
    places.rules["C:\\tools\\fix.exe"] = "";
    EXPECT_EQ(ProgramReachableByOthers("C:\\tools\\fix.exe", places)->path, "C:\\tools\\fix.exe");
}

TEST(ProgramReachTest, AFolderTooLargeToJudgeIsSaidSoAndNotJudgedToTheEnd) {
    ScriptedPlaces places;
    std::vector<FolderEntry>& entries = places.folders["C:\\Windows\\System32"];
    // The loop includes the limit, so the folder holds one entry more than may be judged.
    for (std::size_t i = 0; i <= kMaxJudgedEntries; ++i) {
        entries.push_back(File("C:\\Windows\\System32\\f" + std::to_string(i) + ".dll"));
    }
    const auto unsafe = ProgramReachableByOthers("C:\\Windows\\System32\\fix.exe", places);
    ASSERT_TRUE(unsafe);
    EXPECT_TRUE(unsafe->tooManyToJudge);
    EXPECT_EQ(unsafe->path, "C:\\Windows\\System32");
    // The lookups must stay bounded too: the limit, plus a few for the places that are not entries
    // of the folder.
    EXPECT_LE(places.asked.size(), kMaxJudgedEntries + 4);
}

TEST(ProgramReachTest, TheWalkUpEndsForAnyFormOfPath) {
    for (const char* path : {"\\\\?\\C:\\tools\\fix.exe", "\\\\.\\C:\\fix.exe",
                             "\\\\server\\share\\fix.exe", "fix.exe", "C:fix.exe", "\\", ""}) {
        ScriptedPlaces places;
        // The answer is ignored. What matters is that the call returns, and soon: device paths,
        // shares, drive-relative names and a lone backslash have no ordinary parent, and a walk
        // waiting for a drive's root might never end.
        ProgramReachableByOthers(path, places);
        EXPECT_LT(places.asked.size(), 10u) << path;
    }
}

TEST(ProgramReachTest, AFileIsJudgedWithTheFoldersAboveButNotWhatLiesBesideIt) {
    ScriptedPlaces places;
    places.folders["c:\\qelconfig"] = {File("c:\\qelconfig\\brenvolt.txt"),
                                       File("c:\\qelconfig\\notes.txt")};
    // A writable neighbour would decide against a program, which might load it, but a file that is
    // only read is not affected by it.
    places.rules["c:\\qelconfig\\notes.txt"] = kUsersMayWrite;
    EXPECT_FALSE(FileReachableByOthers("c:\\qelconfig\\brenvolt.txt", places));
    // Write access to the folder does matter, and the folder is named, not the file.
    places.rules["c:\\qelconfig"] = kUsersMayWrite;
    EXPECT_EQ(FileReachableByOthers("c:\\qelconfig\\brenvolt.txt", places)->path, "c:\\qelconfig");
}

// Before setup puts the programs into a folder that is already there.
TEST(ProgramReachTest, AFolderForTheProgramsIsJudgedWithWhatItHoldsAndTheFoldersAbove) {
    ScriptedPlaces places;
    places.folders["D:\\apps\\Brenvolt"] = {File("D:\\apps\\Brenvolt\\old.dll"),
                                            Folder("D:\\apps\\Brenvolt\\data")};
    EXPECT_FALSE(ProgramFolderReachableByOthers("D:\\apps\\Brenvolt", places));
    // A writable subfolder is passed over, as for an exe; the file directly inside, set next, is
    // not.
    places.rules["D:\\apps\\Brenvolt\\data"] = kUsersMayWrite;
    EXPECT_FALSE(ProgramFolderReachableByOthers("D:\\apps\\Brenvolt", places));
    places.rules["D:\\apps\\Brenvolt\\old.dll"] = kUsersMayWrite;
    EXPECT_EQ(ProgramFolderReachableByOthers("D:\\apps\\Brenvolt", places)->path,
              "D:\\apps\\Brenvolt\\old.dll");
    // old.dll is still writable at this point, yet the folder above is the one expected: the way
    // up is judged before the contents.
    places.rules["D:\\apps"] = "O:BAD:P(A;;FA;;;BA)(A;;DT;;;BU)";  // users may delete inside
    EXPECT_EQ(ProgramFolderReachableByOthers("D:\\apps\\Brenvolt", places)->path, "D:\\apps");
}

}  // namespace
}  // namespace brenvolt
