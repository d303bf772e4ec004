// One run of the monitor in this process, as the user's process or as the service: the lock and
// events, the Windows machine, the loop, and what escapes it.
#pragma once

#include <windows.h>

#include <functional>

#include "monitor/loop/monitor.h"
#include "monitor/loop/windows/event_log.h"

namespace brenvolt {

// Runs until the monitor stops and returns its exit code (exit_codes.h). running is called once
// the lock is held, with the event that stops the monitor, and with nullptr before that event
// is closed; started once the settings are accepted and monitoring begins. events may be
// nullptr.
unsigned long RunMonitor(MonitorMode mode, EventLog* events,
                         const std::function<void(HANDLE stop)>& running,
                         const std::function<void()>& started = {});

}  // namespace brenvolt
