// What the machine shows of itself when the site fails, as the look at the server gathers it
// (Machine::lookAtServer): the listener on the site's port, the processes, the disks, the crashes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brenvolt {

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

}  // namespace brenvolt
