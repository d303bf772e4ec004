// What the server itself shows when the site fails, as an administrator logging on would look:
// who listens on the site's port, who holds the processor and the memory, disks near full, what
// crashed in the last minutes. Gathered by the machine (Machine::lookAtServer), said here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "monitor/ports/server_state.h"

namespace brenvolt {

// The most the look may take in wall time, and how many of each it names.
inline constexpr std::int64_t kMaxLookMilliseconds = 5000;
inline constexpr std::size_t kNamedProcesses = 3;
inline constexpr std::size_t kNamedCrashes = 3;
inline constexpr std::size_t kClauseCharacters = 40;
inline constexpr std::size_t kFindingCharacters = 120;

struct Diagnosis {
    std::vector<std::string> findings;  // a line each, ANSI
    std::string clause;                 // the most telling, for a text message; may be empty

    bool empty() const { return findings.empty(); }
};

// Under 5 % or under 1 GB free.
bool DiskIsLow(const DiskSpace& disk);

// Every text from outside (a program's name, an event's source and words) in one line; every
// finding at most kFindingCharacters.
Diagnosis Diagnose(const ServerState& state);

}  // namespace brenvolt
