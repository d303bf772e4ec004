// How the console and the monitor find each other: a named mutex held while a monitor runs, an
// event that tells it to stop, and one it sets once its settings are read and checked.
#pragma once

#include <windows.h>

namespace brenvolt {

inline constexpr char kMonitorRunningName[] = "Local\\Brenvolt.Monitor.Running";
inline constexpr char kMonitorStopName[] = "Local\\Brenvolt.Monitor.Stop";
inline constexpr char kMonitorReadyName[] = "Local\\Brenvolt.Monitor.Ready";

// The monitor's exit codes.
inline constexpr unsigned long kMonitorStoppedExit = 0;
inline constexpr unsigned long kMonitorSettingsExit = 1;
inline constexpr unsigned long kMonitorAlreadyRunningExit = 2;

inline constexpr const char* kMonitorAlreadyRunningMessage = "监控服务已在运行";

// The monitor's side: the instance lock and the two events.
class MonitorInstance {
  public:
    MonitorInstance();
    ~MonitorInstance();
    MonitorInstance(const MonitorInstance&) = delete;
    MonitorInstance& operator=(const MonitorInstance&) = delete;

    // False when another monitor runs: this one must end at once.
    bool isOnlyOne() const { return owned_; }
    HANDLE stopEvent() const { return stop_; }
    void announceReady() const;

  private:
    HANDLE running_;
    HANDLE stop_;
    HANDLE ready_;
    bool owned_;
};

bool IsMonitorRunning();

enum class MonitorStop { NotRunning, Stopped, StillRunning };

// Tells a running monitor to stop and waits for it to end.
MonitorStop StopMonitor(DWORD waitMilliseconds);

}  // namespace brenvolt
