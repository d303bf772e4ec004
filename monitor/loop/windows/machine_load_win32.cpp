#include "monitor/loop/windows/machine_load_win32.h"

#include <algorithm>

#include "platform/file_time.h"

namespace brenvolt {

MachineLoad MachineLoadSampler::sample() {
    MachineLoad load;
    FILETIME idle{}, kernel{}, user{};
    const ULONGLONG now = GetTickCount64();
    if (GetSystemTimes(&idle, &kernel, &user)) {
        const ULONGLONG idleTicks = TicksOf(idle);
        const ULONGLONG total = TicksOf(kernel) + TicksOf(user);  // kernel time includes idle time
        const ULONGLONG totalDelta = total - previousTotal_;
        // Over at least a second of wall time, or the figure says nothing: the first check comes
        // right after the monitor's own start-up, which would be all the window showed.
        if (previousTotal_ != 0 && now - previousTick_ >= kMinimumWindowMilliseconds &&
            totalDelta > 0) {
            const ULONGLONG busy = totalDelta - std::min(totalDelta, idleTicks - previousIdle_);
            load.cpuPercent = static_cast<int>((busy * 100 + totalDelta / 2) / totalDelta);
        }
        // A window too short goes on into the next.
        if (previousTotal_ == 0 || now - previousTick_ >= kMinimumWindowMilliseconds) {
            previousIdle_ = idleTicks;
            previousTotal_ = total;
            previousTick_ = now;
        }
    }
    MEMORYSTATUSEX memory{};
    memory.dwLength = sizeof memory;
    if (GlobalMemoryStatusEx(&memory)) load.memoryPercent = static_cast<int>(memory.dwMemoryLoad);
    return load;
}

}  // namespace brenvolt
