// The monitor's state in the Prometheus text exposition format 0.0.4, for windows_exporter's
// textfile collector and the tools that read the same (Zabbix agent 2, Categraf, Fluent Bit).
// The metric names are an interface: rules and dashboards rely on them.
#pragma once

#include <array>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "monitor_link/monitor_mode.h"

#include "record/check_record.h"

namespace brenvolt {

// The results a check can have, as the record names them, in this order.
inline constexpr std::array<CheckResult, 8> kCheckResults = {CheckResult::Ok,
                                                             CheckResult::Slow,
                                                             CheckResult::Unreachable,
                                                             CheckResult::HttpError,
                                                             CheckResult::KeywordMissing,
                                                             CheckResult::ForbiddenText,
                                                             CheckResult::ProcessorHigh,
                                                             CheckResult::MemoryHigh};

struct CheckFigures {
    std::int64_t utcSeconds = 0;
    bool clean = false;  // no failure at all: page, processor, memory
    int status = 0;      // 0 without an answer
    int milliseconds = 0;
    std::optional<int> cpuPercent;
    int memoryPercent = 0;
};

struct MonitorMetrics {
    std::string address;  // the watched address without credentials, as UTF-8
    std::string version;
    MonitorMode mode = MonitorMode::Process;
    bool running = true;
    std::int64_t startedUtc = 0;
    int intervalSeconds = 0;
    int timeoutSeconds = 0;
    int failureLimit = 0;
    std::optional<CheckFigures> lastCheck;
    int countedErrors = 0;                       // toward the failure limit; at most three a check
    std::optional<std::int64_t> outageStartUtc;  // while one is under way
    std::optional<std::int64_t> maintenanceEndUtc;  // while maintenance holds
    bool flapping = false;
    bool slow = false;                                         // a slow spell is under way
    std::array<std::uint64_t, kCheckResults.size()> checks{};  // since the start, by result
    std::vector<std::pair<std::string, double>> availability;  // window ("24h"), ratio 0..1
    std::optional<std::int64_t> certificateExpiryUtc;
    std::uint64_t alertsTaken = 0;    // gateways that took a message
    std::uint64_t alertsRefused = 0;  // gateways that did not
    std::uint64_t programRuns = 0;
    std::uint64_t restarts = 0;
    // The repair ladder's steps by kRepairSteps, then by kRepairResults.
    std::array<std::array<std::uint64_t, 4>, 4> repairs{};
};

// What a reader of the file acts on at once (the console's status, the fleet's alerts): a change
// of it writes the file; the rest (the last check's time, the counters) may wait for the refresh.
struct MetricsState {
    bool running = false;
    MonitorMode mode = MonitorMode::Process;
    std::string address;
    int intervalSeconds = 0;
    int timeoutSeconds = 0;
    int failureLimit = 0;
    std::optional<bool> up;
    std::optional<std::int64_t> outageStartUtc;
    std::optional<std::int64_t> maintenanceEndUtc;
    bool flapping = false;
    bool slow = false;
    bool operator==(const MetricsState&) const = default;
};
MetricsState StateOf(const MonitorMetrics& metrics);

// The labels of brenvolt_repairs_total, in the order of the outage's RepairKind and
// RepairResult.
inline constexpr std::array<const char*, 4> kRepairSteps = {"program", "service", "pool",
                                                            "restart"};
inline constexpr std::array<const char*, 4> kRepairResults = {"done", "not_done", "mended",
                                                              "not_mended"};

// A label's value as the format writes it: backslash, double quote and line feed escaped.
std::string EscapedLabelValue(std::string_view value);

// The whole file: "# HELP" and "# TYPE" for every metric that has a sample, ending with a
// line feed.
std::string PrometheusText(const MonitorMetrics& metrics);

}  // namespace brenvolt
