// What the Windows server shows when the site fails (server_diagnosis.h): the listener of the
// site's port from the TCP table with its owners, the processes from a snapshot taken twice, the
// free space of the drives, the error events of the last minutes from the event log.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "monitor/diagnosis/listening_sockets.h"
#include "monitor/diagnosis/server_diagnosis.h"
#include "monitor/request/web_address.h"

namespace brenvolt {

// Within milliseconds of wall time, most of it the wait between the two process samples; a stop,
// when there is one, ends the waits.
ServerState LookAtThisServer(const std::optional<HostAndPort>& site, const std::string& programPath,
                             std::int64_t withinMilliseconds, HANDLE stop = nullptr);

// What this machine's TCP tables make of a page on it at port; nothing when neither table can
// be read.
std::optional<OwnListener> OwnListenerOnThisMachine(int port, bool pageOnLoopback);

}  // namespace brenvolt
