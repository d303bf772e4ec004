// A month of checks a second apart (2.7 million) through the record with a scripted clock that
// jumps as real servers' do: three years ahead for four minutes across midnight, a boot on
// 2020-01-01, forty days ahead for ten minutes. Says whether every check is in a day file or kept
// apart, the memory at day 1 and day 31, the report's time from the files at day 2 and day 31,
// and a check's recording time beside a check's own processor time (3.0 ms measured for the
// monitor's process by bench/monitor.sh).
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "monitor/report/report_input.h"
#include "monitor/report/site_report.h"
#include "record/check_record.h"
#include "support/check_entries.h"

namespace {

using namespace brenvolt;

constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kStart = 1795190400;  // 2026-11-21 00:00:00 +08:00
constexpr double kCheckMilliseconds = 3.0;

long StatusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
    }
    return -1;
}

double ProcessorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The report from the files, as --report makes it after a restart: the median of five, in ms.
double ReportMilliseconds(const MonitorPaths& paths, std::int64_t now) {
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
        const auto begin = std::chrono::steady_clock::now();
        ReportContext context;
        context.address = "http://www.example.com/";
        const ReportInput input = ReadReportInput(paths, context, testing::ChinaTimestamp(now));
        const std::string page = MakeReport(input);
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
                .count());
        if (page.empty()) return -1;
    }
    std::sort(times.begin(), times.end());
    return times[2];
}

std::size_t LinesIn(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::size_t lines = 0;
    std::string line;
    while (std::getline(file, line)) ++lines;
    return lines > 0 ? lines - 1 : 0;  // the header
}

}  // namespace

int main(int argc, char** argv) {
    const int days = argc > 1 ? std::stoi(argv[1]) : 31;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("brenvolt-month-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string where = folder.string() + "/";
    const MonitorPaths paths = MonitorPaths::In(where);
    CheckRecord record(where);
    std::size_t added = 0, wrong = 0;
    double recording = 0;
    long dayOneResident = 0, dayOnePeak = 0;
    double reportDayTwo = 0;
    const auto add = [&](std::int64_t utc, bool right) {
        const double before = ProcessorSeconds();
        const RecordNews news = record.add(testing::EntryAt(utc));
        recording += ProcessorSeconds() - before;
        if (!news.written) std::printf("not written at %lld\n", static_cast<long long>(utc));
        ++added;
        wrong += right ? 0 : 1;
    };
    // As the monitor begins: a start that names the page, which each day's first line names.
    CheckEntry start = testing::EntryAt(kStart - 1);
    start.result = CheckResult::Started;
    start.address = "http://www.example.com/";
    record.add(start);
    ++added;
    for (int day = 0; day < days; ++day) {
        for (std::int64_t second = 0; second < kDay; ++second) {
            const std::int64_t utc = kStart + day * kDay + second;
            if (day == 5 && second == kDay - 90) {
                for (int i = 0; i < 4; ++i) add(utc + 3 * 365 * kDay + i * 60, false);
            }
            if (day == 12 && second == 9 * 3600) {
                for (int i = 0; i < 300; ++i) add(1577840400 + i, false);
            }
            if (day == 20 && second == 15 * 3600) {
                for (int i = 0; i < 600; ++i) add(utc + 40 * kDay + i, false);
            }
            add(utc, true);
        }
        if (day == 0) {
            dayOneResident = StatusKilobytes("VmRSS:");
            dayOnePeak = StatusKilobytes("VmHWM:");
        }
        if (day == 1) reportDayTwo = ReportMilliseconds(paths, kStart + 2 * kDay - 1);
    }
    const long lastDayResident = StatusKilobytes("VmRSS:");
    const long lastDayPeak = StatusKilobytes("VmHWM:");
    // The report's own peak: the kernel's high-water mark set back to the resident size first.
    std::ofstream("/proc/self/clear_refs") << "5";
    const double reportLastDay = ReportMilliseconds(paths, kStart + days * kDay - 1);
    const long reportPeak = StatusKilobytes("VmHWM:");
    std::size_t inDays = 0, apart = 0;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        const std::string name = file.path().filename().string();
        if (!name.starts_with("brenvoltrecord-")) continue;
        (name.find("-wrongclock") != std::string::npos ? apart : inDays) += LinesIn(file.path());
    }
    std::printf("checks: %zu (%zu of a wrong clock); in day files %zu, kept apart %zu: %s\n", added,
                wrong, inDays, apart,
                inDays == added - wrong && apart == wrong ? "every one" : "MISSING");
    // The peak after day 1 is the report's at day 2, which reads both days' files.
    std::printf(
        "memory: day 1 resident %ld kB (peak %ld kB); day %d resident %ld kB (peak %ld kB): "
        "%.2fx day 1 (target at most 1.2x)\n",
        dayOneResident, dayOnePeak, days, lastDayResident, lastDayPeak,
        static_cast<double>(lastDayResident) / static_cast<double>(dayOneResident));
    std::printf(
        "the report's peak at day %d: %ld kB, %.2fx the resident size (target at most 2x)\n", days,
        reportPeak, static_cast<double>(reportPeak) / static_cast<double>(lastDayResident));
    std::printf(
        "report from the files: day 2 %.1f ms, day %d %.1f ms (%.2fx; target at most 1.5x)\n",
        reportDayTwo, days, reportLastDay, reportLastDay / reportDayTwo);
    const double perCheck = recording / static_cast<double>(added) * 1e6;
    std::printf(
        "recording a check: %.1f us of processor time, %.2f %% of a check's %.1f ms "
        "(target at most 2 %%)\n",
        perCheck, perCheck / (kCheckMilliseconds * 10.0), kCheckMilliseconds);
    std::filesystem::remove_all(folder);
    return inDays == added - wrong && apart == wrong ? 0 : 1;
}
