// Tells a running monitor to stop, as the console's Pause does: monitor_bench stop
#include <cstdio>
#include <string>

#include "monitor/monitor_control.h"

int main(int argc, char** argv) {
    if (argc < 2 || std::string(argv[1]) != "stop") {
        std::fprintf(stderr, "usage: monitor_bench stop\n");
        return 2;
    }
    return brenvolt::StopMonitor(10000) == brenvolt::MonitorStop::Stopped ? 0 : 1;
}
