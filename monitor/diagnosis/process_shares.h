// The arithmetic of the look at the server: each process's share of the processor between two
// samples and of the memory, the most named first, and the program that owns the site's port.
// The samples come from the machine; the sums are made here, free of it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "monitor/diagnosis/listening_sockets.h"
#include "monitor/diagnosis/server_diagnosis.h"

namespace brenvolt {

struct ProcessSample {
    std::string name;
    std::uint64_t processorTicks = 0;  // kernel and user time, 100 ns
    std::uint64_t workingSet = 0;      // bytes
};
using ProcessSamples = std::map<std::uint32_t, ProcessSample>;  // by process id

struct ProcessShares {
    std::vector<ProcessShare> processor;  // the most first, at most kNamedProcesses
    std::vector<ProcessShare> memory;
};

// elapsedTicks: the wall time between the samples, 100 ns; processors: the machine's count.
// A process that is in only one sample, or whose time went back (a new one under an old id),
// has no processor share; one under 1 % is left out.
ProcessShares SharesBetween(const ProcessSamples& before, const ProcessSamples& after,
                            std::uint64_t elapsedTicks, unsigned processors,
                            std::uint64_t physicalMemory);

// Who listens on port, among the sockets of the listener tables (all families): the first
// one's program, named when the process was sampled.
PortListener ListenerAmong(int port, const std::vector<ListeningSocket>& sockets,
                           const ProcessSamples& processes);

}  // namespace brenvolt
