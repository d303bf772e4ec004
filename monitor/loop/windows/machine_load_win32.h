// The processor and memory load of the machine, from GetSystemTimes and GlobalMemoryStatusEx.
#pragma once

#include <windows.h>

#include "monitor/ports/monitor_system.h"

namespace brenvolt {

class MachineLoadSampler {
  public:
    // The processor load since the last sample that began a window (none the first time, or
    // when less than a second has passed: the window then goes on), and the memory load now.
    MachineLoad sample();

  private:
    static constexpr ULONGLONG kMinimumWindowMilliseconds = 1000;
    ULONGLONG previousIdle_ = 0;
    ULONGLONG previousTotal_ = 0;
    ULONGLONG previousTick_ = 0;
};

}  // namespace brenvolt
