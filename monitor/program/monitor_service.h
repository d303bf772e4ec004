// brenvolt-monitor.exe as the Windows service BrenvoltMonitor, started by the service control
// manager with --service.
#pragma once

namespace brenvolt {

// Hands this thread to the service control manager until the service has stopped. Returns 0,
// or the system's error number when the program was not started as a service.
unsigned long RunMonitorService();

}  // namespace brenvolt
