/*
 * Measures load as the difference between two readings of the system's running time counters, so
 * one sampler must be kept between calls.
 */
#include "monitor/windows/machine_load_win32.h"

#include <algorithm>

#include "platform/file_time.h"

namespace brenvolt {

MachineLoad MachineLoadSampler::sample() {
    MachineLoad load;
    FILETIME idle{}, kernel{}, user{};
    if (GetSystemTimes(&idle, &kernel, &user)) {
        const ULONGLONG idleTicks = TicksOf(idle);
        const ULONGLONG total = TicksOf(kernel) + TicksOf(user);  // kernel time includes idle time
        const ULONGLONG totalDelta = total - previousTotal_;
        // At least 100 ms of processor time, or the figure says nothing.
        if (previousTotal_ != 0 && totalDelta >= 1000000) {
            // The min keeps the unsigned subtraction from wrapping below zero. With 2,000,000
            // ticks in total and 1,500,000 idle, busy is 500,000 and the rounded division gives
            // 25.
            const ULONGLONG busy = totalDelta - std::min(totalDelta, idleTicks - previousIdle_);
            load.cpuPercent = static_cast<int>((busy * 100 + totalDelta / 2) / totalDelta);
        }
        previousIdle_ = idleTicks;
        previousTotal_ = total;
    }
    MEMORYSTATUSEX memory{};
    memory.dwLength = sizeof memory;
    if (GlobalMemoryStatusEx(&memory)) load.memoryPercent = static_cast<int>(memory.dwMemoryLoad);
    return load;
}

}  // namespace brenvolt
