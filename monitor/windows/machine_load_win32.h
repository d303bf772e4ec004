// The processor and memory load of the machine, from GetSystemTimes and GlobalMemoryStatusEx.
#pragma once

#include <windows.h>

#include "monitor/monitor_system.h"

namespace brenvolt {

class MachineLoadSampler {
  public:
    // The processor load since the last sample (none the first time, or after less than 100 ms
    // of processor time), and the memory load now.
    MachineLoad sample();

  private:
    ULONGLONG previousIdle_ = 0;
    ULONGLONG previousTotal_ = 0;
};

}  // namespace brenvolt
