// Whether anybody but the administrators could change what a program that runs with
// administrator rights is, loads or runs: the program, what lies beside it, the folders above.
// The monitor asks it of the program it runs; setup and the console ask it of the monitor
// itself before it is registered as the service. Plain text in and a verdict out: the file
// system is reached through PlaceRules.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace brenvolt {

// Past this many files and folders beside a program nothing is judged any more: the program
// counts as reachable, and belongs in a folder of its own.
inline constexpr std::size_t kMaxJudgedEntries = 20000;

struct FolderEntry {
    std::string path;  // the whole path
    bool folder = false;
    bool link = false;  // a symbolic link or junction: never followed
};

// What judging asks of the file system.
class PlaceRules {
  public:
    virtual ~PlaceRules() = default;
    // The owner and DACL as SDDL text; nothing when they cannot be read.
    virtual std::optional<std::string> accessRules(const std::string& path) = 0;
    // What a folder holds, "." and ".." left out; nothing when it cannot be listed.
    virtual std::optional<std::vector<FolderEntry>> entries(const std::string& folder) = 0;
    // Accounts that count as administrators besides SYSTEM and the Administrators group.
    virtual std::vector<std::string> administrators() = 0;
};

struct UnsafePlace {
    std::string path;             // the first place found
    bool tooManyToJudge = false;  // the program's folder holds more than kMaxJudgedEntries
};

// The first place non-administrators could change: the file itself, the folder it is in, the
// folders above in what could put another in its place. Nothing when all are out of their
// reach. Rules that cannot be read count as changeable.
std::optional<UnsafePlace> FileReachableByOthers(const std::string& path, PlaceRules& places);

// The same for a program, and what it loads or calls: every file of its folder (a library put
// beside it is loaded by it, a script beside a batch file is called by it), for a batch file
// every file and folder below too, and a link among them; or what cannot be listed.
std::optional<UnsafePlace> ProgramReachableByOthers(const std::string& programPath,
                                                    PlaceRules& places);

// The same for a folder that a program is to be put in (without its final separator): the
// folder, the folders above, every file in it.
std::optional<UnsafePlace> ProgramFolderReachableByOthers(const std::string& folder,
                                                          PlaceRules& places);

// "C:\folder\name": a drive letter, a colon, a backslash and more. Not "\\?\C:\...",
// "\\.\...", a share "\\server\share\..." or anything relative to a current folder.
bool IsFullDrivePath(const std::string& path);
// Whether cmd.exe runs it: ".bat" or ".cmd", in any case.
bool IsBatchFile(const std::string& path);

}  // namespace brenvolt
