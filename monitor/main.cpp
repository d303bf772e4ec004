// brenvolt-monitor: watches the site as the settings file says, until told to stop.
#include <windows.h>

#include "monitor/monitor.h"
#include "monitor/monitor_control.h"
#include "monitor/windows_system.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const brenvolt::MonitorPaths paths = brenvolt::MonitorPaths::Fixed();
    brenvolt::MonitorInstance instance;
    brenvolt::WindowsSystem system(instance);
    if (!instance.isOnlyOne()) {
        brenvolt::AppendLogLine(paths, system.now().local + " 监控程序已在运行，新启动的一个退出");
        return static_cast<int>(brenvolt::kMonitorAlreadyRunningExit);
    }
    brenvolt::Monitor monitor(system, paths);
    return monitor.run();
}
