// What the look at the server asks of Windows, a probe each: whether a host is this machine,
// the processes and the listening sockets, the event log's recent crashes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "monitor/process_shares.h"
#include "monitor/server_diagnosis.h"

namespace brenvolt {

// Whether host names this machine: a loopback or own address, one of its names, or a name that
// resolves to one of those within milliseconds (a lookup that takes longer is left to end on
// its own).
bool IsThisMachine(const std::string& host, std::int64_t milliseconds);

// What the system tells of each process, as Task Manager reads it: one call for all of them,
// none opened (a process the monitor could not open is counted too). The idle process is left
// out: it is no process's load.
ProcessSamples SampleProcesses();

// The TCP listeners of both families; nothing when neither table could be read.
std::optional<std::vector<ListeningSocket>> ListeningSockets();

// The error events of the last ten minutes that tell a web server's story, newest first, at
// most kNamedCrashes; none under Wine, whose wevtapi aborts the process.
std::vector<CrashEntry> RecentCrashes();

}  // namespace brenvolt
