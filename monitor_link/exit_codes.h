// How the monitor ends: its process exit code, and as a service its own exit code.
#pragma once

namespace brenvolt {

inline constexpr unsigned long kMonitorStoppedExit = 0;
inline constexpr unsigned long kMonitorSettingsExit = 1;        // settings missing or wrong
inline constexpr unsigned long kMonitorAlreadyRunningExit = 2;  // another monitor runs
inline constexpr unsigned long kMonitorNoObjectsExit = 3;  // its lock or events could not be made
inline constexpr unsigned long kMonitorInternalErrorExit = 4;
inline constexpr unsigned long kMonitorStalledExit = 5;  // no check ended in time
// With administrator rights: the settings folder is a link, or others could change it.
inline constexpr unsigned long kMonitorUnsafeFolderExit = 6;

}  // namespace brenvolt
