// What the look at the server asks of Windows, a probe each: the processes and the listening
// sockets, the event log's recent crashes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "monitor/diagnosis/process_shares.h"
#include "monitor/request/windows/this_machine_win32.h"
#include "monitor/diagnosis/server_diagnosis.h"

namespace brenvolt {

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
