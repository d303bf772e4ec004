// The record and the report: recording one check, making the report from what a day and a
// year of checks leave, and reading that from the files as after a restart.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "monitor/report/report_input.h"
#include "monitor/report/prometheus_metrics.h"
#include "monitor/report/site_report.h"
#include "record/check_record.h"
#include "record/metrics_file.h"
#include "record/monitor_paths.h"
#include "support/china_time.h"
#include "support/check_entries.h"

// Every allocation counted, so that a benchmark can say how much memory a step needs at most.
namespace {
std::size_t gLive = 0;
std::size_t gPeak = 0;
}  // namespace

void* operator new(std::size_t size) {
    void* block = std::malloc(size + sizeof(std::max_align_t));
    if (!block) throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    gLive += size;
    gPeak = std::max(gPeak, gLive);
    return static_cast<char*>(block) + sizeof(std::max_align_t);
}
// The block came from malloc in the operator new above, which GCC cannot see.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* pointer) noexcept {
    if (!pointer) return;
    void* block = static_cast<char*>(pointer) - sizeof(std::max_align_t);
    gLive -= *static_cast<std::size_t*>(block);
    std::free(block);
}
#pragma GCC diagnostic pop
void operator delete(void* pointer, std::size_t) noexcept {
    operator delete(pointer);
}

namespace {

using namespace brenvolt;
namespace stdfs = std::filesystem;

constexpr std::int64_t kNow = 1797386400;  // 2026-12-16 10:00:00 +08:00

CheckEntry EntryAt(std::int64_t utc, int interval) {
    // Response times spread over 400 ms: a site's, not a handful of values.
    return testing::EntryAt(utc, {.milliseconds = 30 + static_cast<int>(utc * 7919 % 401),
                                  .cpuPercent = 20,
                                  .memoryPercent = 50,
                                  .intervalSeconds = interval});
}

// The last 24 hours of checks every interval seconds, and a year of day summaries.
ReportInput History(int interval) {
    ReportInput input;
    input.address = "http://www.example.com/";
    input.mode = MonitorMode::Service;
    input.now = testing::ChinaTimestamp(kNow);
    for (std::int64_t t = kNow - 86400; t < kNow; t += interval) {
        input.recent.add(EntryAt(t, interval));
    }
    for (int i = 0; i < 365; ++i) input.days.push_back({"20261216", 1440, 0, 86400, 0, 40, 60});
    return input;
}

struct Folder {
    Folder()
        : path(stdfs::temp_directory_path() / ("brenvolt-bench-" + std::to_string(::getpid()))) {
        stdfs::create_directories(path);
    }
    ~Folder() { stdfs::remove_all(path); }
    std::string name() const { return path.string() + "/"; }
    stdfs::path path;
};

void BM_RecordACheck(benchmark::State& state) {
    Folder folder;
    CheckRecord record(folder.name());
    std::int64_t t = kNow;
    for (auto _ : state) {
        benchmark::DoNotOptimize(record.add(EntryAt(t, 60)));
        ++t;
    }
}
BENCHMARK(BM_RecordACheck);

// The metrics file after a check: its text, and its replacement in one step.
void BM_WriteMetricsFile(benchmark::State& state) {
    Folder folder;
    const MonitorPaths paths = MonitorPaths::In(folder.name());
    MonitorMetrics metrics;
    metrics.address = "http://www.example.com/index.html";
    metrics.version = "6.0";
    metrics.startedUtc = kNow;
    metrics.intervalSeconds = 60;
    metrics.timeoutSeconds = 8;
    metrics.failureLimit = 3;
    metrics.availability = {{"24h", 0.9993}, {"7d", 0.9998}, {"30d", 0.99991}, {"365d", 0.999}};
    metrics.certificateExpiryUtc = kNow + 90 * 86400;
    std::int64_t t = kNow;
    for (auto _ : state) {
        metrics.lastCheck = CheckFigures{t++, true, 200, 12, 3, 41};
        ++metrics.checks[0];
        benchmark::DoNotOptimize(WriteMetricsFile(paths, PrometheusText(metrics)));
    }
}
BENCHMARK(BM_WriteMetricsFile);

// From what the monitor holds: the figures of a day of checks at the interval, a year of days.
// "held" is what those take, "making" the most the making needs besides.
void BM_MakeReport(benchmark::State& state) {
    const std::size_t before = gLive;
    const ReportInput input = History(static_cast<int>(state.range(0)));
    state.counters["held_MB"] = static_cast<double>(gLive - before) / 1e6;
    gPeak = gLive;
    const std::size_t start = gLive;
    for (auto _ : state) benchmark::DoNotOptimize(MakeReport(input));
    state.counters["making_MB"] = static_cast<double>(gPeak - start) / 1e6;
}
BENCHMARK(BM_MakeReport)->Arg(60)->Arg(1)->Unit(benchmark::kMillisecond);

// The baseline from memory: one pass over the same checks, summing their times.
void BM_PassOverTheChecks(benchmark::State& state) {
    const int interval = static_cast<int>(state.range(0));
    std::vector<CompactCheck> checks;
    for (std::int64_t t = kNow - 86400; t < kNow; t += interval) {
        checks.push_back(Compact(EntryAt(t, interval)));
    }
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (const CompactCheck& check : checks) sum += check.milliseconds;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PassOverTheChecks)->Arg(60)->Arg(1)->Unit(benchmark::kMillisecond);

// The files of a year of checks: the last two days' files and a year of summaries.
void WriteHistory(const std::string& folder, int interval) {
    CheckRecord record(folder);
    // As the monitor begins: a start that names the page, which each day's first line names.
    CheckEntry start = EntryAt(kNow - 2 * 86400 - 1, interval);
    start.result = CheckResult::Started;
    start.address = "http://www.example.com/";
    record.add(start);
    for (std::int64_t t = kNow - 2 * 86400; t < kNow; t += interval)
        record.add(EntryAt(t, interval));
    std::string summaries = "header\r\n";
    for (int i = 0; i < 365; ++i) summaries += "20261216,1440,0,86400,0,40,60\r\n";
    FILE* out = std::fopen(record.summaryFile("2026").c_str(), "wb");
    std::fwrite(summaries.data(), 1, summaries.size(), out);
    std::fclose(out);
}

// After a restart: those files read and made into the report, as the monitor makes it today.
void BM_ReportFromTheFiles(benchmark::State& state) {
    Folder folder;
    const MonitorPaths paths = MonitorPaths::In(folder.name());
    WriteHistory(folder.name(), static_cast<int>(state.range(0)));
    const ReportContext context{"http://www.example.com/", MonitorMode::Service, 90, 90, {}, {}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            MakeReport(ReadReportInput(paths, context, testing::ChinaTimestamp(kNow))));
    }
}
BENCHMARK(BM_ReportFromTheFiles)->Arg(60)->Arg(1)->Unit(benchmark::kMillisecond);

// Of that, the last 24 hours' figures from the day files alone.
void BM_RecentChecksFromTheFiles(benchmark::State& state) {
    Folder folder;
    WriteHistory(folder.name(), static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadRecentChecks(folder.name(), testing::ChinaTimestamp(kNow),
                                                  "http://www.example.com/"));
    }
}
BENCHMARK(BM_RecentChecksFromTheFiles)->Arg(60)->Arg(1)->Unit(benchmark::kMillisecond);

// The baseline from the files: the same files read line by line.
void BM_ReadTheFilesLineByLine(benchmark::State& state) {
    Folder folder;
    WriteHistory(folder.name(), static_cast<int>(state.range(0)));
    const CheckRecord record(folder.name());
    const std::string files[] = {record.dayFile("20261215"), record.dayFile("20261216"),
                                 record.summaryFile("2026")};
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const std::string& file : files) {
            std::ifstream in(file, std::ios::binary);
            for (std::string line; std::getline(in, line);) bytes += line.size();
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_ReadTheFilesLineByLine)->Arg(60)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
