// Stops a running monitor as the console's Pause does, and says how long it took to end.
//   monitor_bench stop           through its stop event (the user's process)
//   monitor_bench stop-service   through the service control manager
// Prints the milliseconds from the request to the monitor's end.
#include <windows.h>

#include <cstdio>
#include <string>

#include "monitor_link/named_objects.h"
#include "setup/service_manager_win32.h"
#include "setup/service_setup.h"

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    const ULONGLONG asked = GetTickCount64();
    bool stopped = false;
    if (command == "stop") {
        stopped = brenvolt::StopMonitor(10000) == brenvolt::MonitorStop::Stopped;
    } else if (command == "stop-service") {
        brenvolt::WindowsServiceManager manager;
        stopped = manager.stop(brenvolt::kServiceName) == 0 &&
                  brenvolt::WaitForServiceStop(manager, 10000);
    } else {
        std::fprintf(stderr, "usage: monitor_bench stop | stop-service\n");
        return 2;
    }
    std::printf("%llu\n", GetTickCount64() - asked);
    return stopped ? 0 : 1;
}
