// Start-up to the window shown, and peak memory, of programs given on the command line, each
// started in turn several rounds over: startup_bench ROUNDS PROGRAM...
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Measurement {
    double milliseconds;
    SIZE_T peakWorkingSet;
    SIZE_T peakPrivate;
};

// Looks through the top-level windows for the first one that belongs to the process, is visible
// and has no owner, so an owned dialog or tool window is not taken for the main one. Null means no
// such window exists yet, and Measure asks again.
HWND VisibleWindowOf(DWORD processId) {
    struct Search {
        DWORD processId;
        HWND found = nullptr;
    } search{processId};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto& search = *reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == search.processId && IsWindowVisible(window) &&
                !GetWindow(window, GW_OWNER)) {
                search.found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool Measure(const std::string& program, Measurement& result) {
    // The quotes keep a path with spaces together as the program's own first argument.
    std::string commandLine = "\"" + program + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    LARGE_INTEGER frequency, start, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
        std::fprintf(stderr, "cannot start %s\n", program.c_str());
        return false;
    }
    HWND window = nullptr;
    // The limit counts tries, not time: Sleep(1) can last a whole timer tick, so the longest wait
    // may be well over 20 seconds.
    for (int i = 0; i < 20000 && !window; ++i) {
        window = VisibleWindowOf(process.dwProcessId);
        if (!window) Sleep(1);
    }
    // The clock is read before the settling pause, so those 300 ms are not part of the start-up
    // time.
    QueryPerformanceCounter(&now);
    // Ticks to milliseconds: 25,000 ticks at 10,000,000 a second give 2.5.
    result.milliseconds = 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) /
                          static_cast<double>(frequency.QuadPart);
    Sleep(300);  // let it settle before reading its peak
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(process.hProcess, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                         sizeof memory);
    result.peakWorkingSet = memory.PeakWorkingSetSize;
    result.peakPrivate = memory.PeakPagefileUsage;
    // Posted rather than sent, so a program that does not answer cannot hold up the benchmark. It
    // has five seconds to close before it is ended by force, which keeps it from running on into
    // the next measurement.
    if (window) PostMessageA(window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.hProcess, 5000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, 5000);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return window != nullptr;
}

// Sorts its own copy, so the caller's order stays. An even count gives the upper of the middle
// two: 10, 20, 30, 40 gives index 2, which is 30. The list must not be empty.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: startup_bench ROUNDS PROGRAM...\n");
        return 2;
    }
    const int rounds = std::max(1, std::atoi(argv[1]));
    const std::vector<std::string> programs(argv + 2, argv + argc);
    std::vector<std::vector<double>> times(programs.size());
    std::vector<SIZE_T> peakSet(programs.size()), peakPrivate(programs.size());
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < programs.size(); ++i) {
            Measurement measurement{};
            if (!Measure(programs[i], measurement)) return 1;
            times[i].push_back(measurement.milliseconds);
            peakSet[i] = std::max(peakSet[i], measurement.peakWorkingSet);
            peakPrivate[i] = std::max(peakPrivate[i], measurement.peakPrivate);
        }
    }
    for (std::size_t i = 0; i < programs.size(); ++i) {
        std::printf(
            "%-40s start-up median %7.1f ms  peak working set %6.1f MB  peak private %6.1f MB\n",
            programs[i].substr(programs[i].find_last_of("\\/") + 1).c_str(), Median(times[i]),
            peakSet[i] / 1048576.0, peakPrivate[i] / 1048576.0);
    }
    // The first program beside each of the others: the median of each round's ratio, the two
    // started one after the other, which a slower or faster spell of the machine moves alike;
    // and the ratio of the medians.
    for (std::size_t i = 1; i < programs.size(); ++i) {
        std::vector<double> ratios;
        for (int round = 0; round < rounds; ++round) {
            ratios.push_back(times[0][round] / times[i][round]);
        }
        std::printf(
            "beside %-33s start-up ratio %.2fx (of the medians %.2fx), peak working set ratio "
            "%.2fx\n",
            programs[i].substr(programs[i].find_last_of("\\/") + 1).c_str(), Median(ratios),
            Median(times[0]) / Median(times[i]),
            static_cast<double>(peakSet[0]) / static_cast<double>(peakSet[i]));
    }
    return 0;
}
