// What the server itself shows when the site fails, as an administrator logging on would look:
// who listens on the site's port, who holds the processor and the memory, disks near full, what
// crashed in the last minutes. Gathered by the machine (MonitorSystem::lookAtServer), said here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brenvolt {

// The most the look may take in wall time, and how many of each it names.
inline constexpr std::int64_t kMaxLookMilliseconds = 5000;
inline constexpr std::size_t kNamedProcesses = 3;
inline constexpr std::size_t kNamedCrashes = 3;
inline constexpr std::size_t kClauseCharacters = 40;
inline constexpr std::size_t kFindingCharacters = 120;

struct PortListener {
    int port = 0;
    bool listening = false;
    std::string program;  // the owner's file name, when it could be read
};

struct ProcessShare {
    std::string name;
    int percent = 0;  // of the machine's processor time over the look, or of its memory
};

struct DiskSpace {
    std::string drive;  // "C:"
    std::uint64_t freeBytes = 0;
    std::uint64_t totalBytes = 0;
};

struct CrashEntry {
    std::string source;  // "Application Error", "Service Control Manager"
    std::string time;    // local, "03:02:11"
    std::string text;    // its first line
    int level = 2;       // the event log's: 1 critical, 2 error, 3 warning, 4 information
};

struct ServerState {
    // Only when the address's host is this machine and the table of listeners could be read.
    std::optional<PortListener> listener;
    std::vector<ProcessShare> processor;  // the most first
    std::vector<ProcessShare> memory;
    std::vector<DiskSpace> disks;     // the system drive and the program's
    std::vector<CrashEntry> crashes;  // the newest first; only errors and worse are named
};

struct Diagnosis {
    std::vector<std::string> findings;  // a line each, ANSI
    std::string clause;                 // the most telling, for a text message; may be empty

    bool empty() const { return findings.empty(); }
};

// Under 5 % or under 1 GB free.
bool DiskIsLow(const DiskSpace& disk);

// text cut to at most characters characters of the ANSI code page 936 (a double-byte
// character is one), never between the two bytes of one.
std::string FirstCharacters(const std::string& text, std::size_t characters);

// Every text from outside (a program's name, an event's source and words) in one line; every
// finding at most kFindingCharacters.
Diagnosis Diagnose(const ServerState& state);

}  // namespace brenvolt
