/*
 * Gathers what Windows shows of this server into one ServerState: the listener on the site's port,
 * the disks, the recent crashes, the processor and memory shares. The first process sample opens
 * the measured span, the other lookups run inside it, and a wait fills it up before the second
 * sample closes it. The waits take fractions of the time left before one deadline.
 */
#include "monitor/diagnosis/windows/server_look_win32.h"

#include <windows.h>

#include <algorithm>
#include <chrono>

#include "monitor/diagnosis/process_shares.h"
#include "platform/ascii_text.h"
#include "server_probes_win32.h"

namespace brenvolt {
namespace {

using Clock = std::chrono::steady_clock;

std::optional<DiskSpace> SpaceOf(const std::string& drive) {
    ULARGE_INTEGER available, total, free;
    if (!GetDiskFreeSpaceExA((drive + "\\").c_str(), &available, &total, &free))
        return std::nullopt;
    return DiskSpace{drive, free.QuadPart, total.QuadPart};
}

// The system's drive, and the program's when it is another.
std::vector<DiskSpace> DisksOf(const std::string& programPath) {
    std::vector<DiskSpace> disks;
    char windows[MAX_PATH] = {};
    // Two characters are enough for the drive: "C:\Windows" gives "C:". A failed call returns 0
    // and adds no disk.
    if (GetSystemWindowsDirectoryA(windows, MAX_PATH) >= 2) {
        if (auto disk = SpaceOf(std::string(windows, 2))) disks.push_back(*disk);
    }
    // The empty test must come before front(). A path without a drive letter, such as a network
    // share, adds nothing.
    if (programPath.size() >= 2 && programPath[1] == ':' &&
        (disks.empty() ||
         !EqualsIgnoringAsciiCase(programPath.substr(0, 2), disks.front().drive))) {
        if (auto disk = SpaceOf(programPath.substr(0, 2))) disks.push_back(*disk);
    }
    return disks;
}

}  // namespace

ServerState LookAtThisServer(const std::optional<HostAndPort>& site, const std::string& programPath,
                             std::int64_t withinMilliseconds, HANDLE stop) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(withinMilliseconds);
    const auto left = [&] {
        return std::max<std::int64_t>(
            0,
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
    };
    ServerState state;
    const ProcessSamples before = SampleProcesses();
    const ULONGLONG started = GetTickCount64();
    if (site && IsThisMachine(site->host, std::min<std::int64_t>(left() / 4, 1000), stop)) {
        if (const auto sockets = ListeningSockets()) {
            state.listener = ListenerAmong(site->port, *sockets, before);
        }
    }
    state.disks = DisksOf(programPath);
    state.crashes = RecentCrashes();
    // The processor over about a second, or half of what is left of the time when less.
    const auto spent = static_cast<std::int64_t>(GetTickCount64() - started);
    // With 300 ms spent and 5000 ms left the wait is min(700, 2500) = 700 ms. Lookups that took
    // over a second make the first term negative, and the clamp turns that into no wait.
    const std::int64_t wait = std::clamp<std::int64_t>(std::min(1000 - spent, left() / 2), 0, 1000);
    if (stop) {
        WaitForSingleObject(stop, static_cast<DWORD>(wait));
    } else {
        Sleep(static_cast<DWORD>(wait));
    }
    const ProcessSamples after = SampleProcesses();
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    MEMORYSTATUSEX memory{};
    memory.dwLength = sizeof memory;
    GlobalMemoryStatusEx(&memory);
    // Milliseconds times 10000 are the 100-nanosecond units Windows counts processor time in: 1000
    // ms becomes 10,000,000.
    ProcessShares shares = SharesBetween(before, after, (GetTickCount64() - started) * 10000,
                                         system.dwNumberOfProcessors, memory.ullTotalPhys);
    state.processor = std::move(shares.processor);
    state.memory = std::move(shares.memory);
    return state;
}

std::optional<OwnListener> OwnListenerOnThisMachine(int port, bool pageOnLoopback) {
    const auto sockets = ListeningSockets();
    if (!sockets) return std::nullopt;
    return OwnListenerOf(*sockets, port, pageOnLoopback);
}

}  // namespace brenvolt
