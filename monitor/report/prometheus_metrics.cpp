/*
 * Turns one snapshot of the monitor's figures into the complete text of a metrics file, and
 * reduces the same snapshot to the part whose change matters at once. The text grows in a single
 * builder that is passed from one group of metrics to the next: a family header goes in first,
 * then its samples, each carrying the watched address as a label. Nothing is kept between calls,
 * so the same snapshot gives the same text. Figures that do not exist yet, or states written only
 * while they hold, are left out with their headers instead of appearing as zero.
 */
#include "monitor/report/prometheus_metrics.h"

#include <charconv>
#include <cmath>

namespace brenvolt {
namespace {

// The shortest text that reads back as the same number; the format's own words for the values
// that are none ("-nan" and "inf" are refused by its readers).
std::string Number(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
    // 32 characters are enough for the shortest form of any double, which takes at most 24, as in
    // -2.2250738585072014e-308. to_chars ignores the locale, so the decimal sign stays a point,
    // and it writes no terminating null, which is why the string is built from the two pointers.
    char text[32];
    const auto [end, failed] = std::to_chars(text, text + sizeof text, value);
    return failed == std::errc() ? std::string(text, end) : std::string("NaN");
}

// Builds the text in call order. family() must come before the samples that belong to it, because
// sample() repeats the name given last; the calls return the builder so that they can be chained.
class Exposition {
  public:
    explicit Exposition(const std::string& address)
        : url_("url=\"" + EscapedLabelValue(address) + "\"") {}

    // A family's header; its samples follow.
    Exposition& family(std::string_view name, std::string_view type, std::string_view help) {
        name_ = name;
        // The help text goes in as it is given, so it must hold no line feed or backslash, which
        // the format wants escaped here.
        text_.append("# HELP ").append(name).append(" ").append(help).append("\n");
        text_.append("# TYPE ").append(name).append(" ").append(type).append("\n");
        return *this;
    }
    // extra: further labels, already written ("result=\"ok\"").
    Exposition& sample(const std::string& value, std::string_view extra = {}) {
        // With the family brenvolt_alerts_total, the value 3 and the extra label result="taken",
        // the line reads brenvolt_alerts_total{url="...",result="taken"} 3.
        text_.append(name_).append("{").append(url_);
        if (!extra.empty()) text_.append(",").append(extra);
        text_.append("} ").append(value).append("\n");
        return *this;
    }
    Exposition& sample(std::uint64_t value, std::string_view extra = {}) {
        return sample(std::to_string(value), extra);
    }
    Exposition& sample(std::int64_t value, std::string_view extra = {}) {
        return sample(std::to_string(value), extra);
    }
    // An int converts equally well to either 64-bit type, so without this overload a call such as
    // sample(1, ...) would be ambiguous.
    Exposition& sample(int value, std::string_view extra = {}) {
        return sample(std::to_string(value), extra);
    }
    Exposition& gauge(std::string_view name, std::string_view help, const std::string& value) {
        return family(name, "gauge", help).sample(value);
    }
    // For whole numbers only: a double would compile too, but std::to_string cuts it to six
    // decimals. Fractions therefore go through Number() first and take the string overload.
    template <class Integer>
    Exposition& gauge(std::string_view name, std::string_view help, Integer value) {
        return family(name, "gauge", help).sample(std::to_string(value));
    }
    // Moves the text out, so it can only be called on a builder that is given up.
    std::string text() && { return std::move(text_); }

  private:
    std::string url_;
    // A view, not a copy: the name passed to family() must outlive its samples, as the string
    // literals used here do.
    std::string_view name_;
    std::string text_;
};

std::string Label(std::string_view name, std::string_view value) {
    return std::string(name) + "=\"" + EscapedLabelValue(value) + "\"";
}

// Writes all sixteen pairs of step and result, zeros included, so each series exists before its
// first repair. The label arrays set the loop bounds and also index metrics.repairs, so their
// sizes and order must agree with that table.
void RepairSamples(Exposition& out, const MonitorMetrics& metrics) {
    out.family("brenvolt_repairs_total", "counter",
               "Repair steps by step: taken or not, then mended or not by the check after them.");
    for (std::size_t step = 0; step < kRepairSteps.size(); ++step) {
        for (std::size_t result = 0; result < kRepairResults.size(); ++result) {
            out.sample(metrics.repairs[step][result], Label("step", kRepairSteps[step]) + "," +
                                                          Label("result", kRepairResults[result]));
        }
    }
}

}  // namespace

// One pass over the input, so a backslash added for one character is not escaped again. Going byte
// by byte leaves UTF-8 intact, since the bytes of its multi-byte characters never equal these
// three ASCII ones.
std::string EscapedLabelValue(std::string_view value) {
    std::string escaped;
    escaped.reserve(value.size());
    for (const char c : value) {
        if (c == '\\') {
            escaped += "\\\\";
        } else if (c == '"') {
            escaped += "\\\"";
        } else if (c == '\n') {
            escaped += "\\n";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

namespace {

void LastCheckSamples(Exposition& out, const CheckFigures& check) {
    out.gauge("brenvolt_up", "1 when the last check found no failure at all.", check.clean ? 1 : 0);
    out.gauge("brenvolt_last_check_timestamp_seconds", "When the last check ended.",
              check.utcSeconds);
    // Dividing by 1000.0 keeps the fraction: 250 ms becomes 0.25, where whole-number division
    // would give 0.
    out.gauge("brenvolt_response_seconds", "The last check's response time.",
              Number(check.milliseconds / 1000.0));
    out.gauge("brenvolt_http_status", "The last check's HTTP status; 0 without an answer.",
              check.status);
    // Without a processor reading the metric is left out, since a 0 would read as an idle
    // processor.
    if (check.cpuPercent) {
        out.gauge("brenvolt_cpu_ratio", "The processor load at the last check, 0 to 1.",
                  Number(*check.cpuPercent / 100.0));
    }
    out.gauge("brenvolt_memory_ratio", "The memory load at the last check, 0 to 1.",
              Number(check.memoryPercent / 100.0));
}

}  // namespace

std::string PrometheusText(const MonitorMetrics& metrics) {
    Exposition out(metrics.address);
    // The value is a constant 1; the facts are in the labels.
    out.family("brenvolt_monitor_info", "gauge", "The monitor's version and how it runs.")
        .sample(1, Label("version", metrics.version) + "," +
                       Label("mode", metrics.mode == MonitorMode::Service ? "service" : "process"));
    out.gauge("brenvolt_monitor_running", "1 while the monitor runs; 0 written at a clean stop.",
              metrics.running ? 1 : 0);
    out.gauge("brenvolt_monitor_start_timestamp_seconds", "When the monitor started.",
              metrics.startedUtc);
    out.gauge("brenvolt_interval_seconds", "The check interval.", metrics.intervalSeconds);
    out.gauge("brenvolt_timeout_seconds", "The page time-out.", metrics.timeoutSeconds);
    out.gauge("brenvolt_failure_limit", "The failures that make an outage.", metrics.failureLimit);
    // Before the first check ends there is no brenvolt_up at all, so a monitor that has just
    // started reports neither a healthy site nor a failed one.
    if (metrics.lastCheck) LastCheckSamples(out, *metrics.lastCheck);
    out.gauge("brenvolt_counted_errors",
              "Errors counted toward the failure limit since the last clean check or round of "
              "actions; a check counts one each for the page, the processor and the memory.",
              metrics.countedErrors);
    out.gauge("brenvolt_outage", "1 while an outage is under way.", metrics.outageStartUtc ? 1 : 0);
    if (metrics.outageStartUtc) {
        out.gauge("brenvolt_outage_start_timestamp_seconds", "When the outage under way began.",
                  *metrics.outageStartUtc);
    }
    out.gauge("brenvolt_slow", "1 while the page answers slower than its threshold.",
              metrics.slow ? 1 : 0);
    // Only while the site flaps, as maintenance: a file without it reads as not.
    if (metrics.flapping) {
        out.gauge("brenvolt_flapping", "1 while the site's state changes too often to be acted on.",
                  1);
    }
    // Only while maintenance holds: a file without them reads as none.
    if (metrics.maintenanceEndUtc) {
        out.gauge("brenvolt_maintenance", "1 while maintenance holds the actions back.", 1);
        out.gauge("brenvolt_maintenance_end_timestamp_seconds", "When the maintenance ends.",
                  *metrics.maintenanceEndUtc);
    }
    out.family("brenvolt_checks_total", "counter", "Checks since the monitor started, by result.");
    // checks[i] belongs to kCheckResults[i]; whoever counts must use the same order, or the totals
    // appear under the wrong result.
    for (std::size_t i = 0; i < kCheckResults.size(); ++i) {
        out.sample(metrics.checks[i], Label("result", ResultCode(kCheckResults[i])));
    }
    // The header is inside the condition as well, so that no family stands without a sample.
    if (!metrics.availability.empty()) {
        out.family("brenvolt_availability_ratio", "gauge",
                   "Time up over time monitored, as the report gives it.");
        for (const auto& [window, ratio] : metrics.availability) {
            out.sample(Number(ratio), Label("window", window));
        }
    }
    if (metrics.certificateExpiryUtc) {
        out.gauge("brenvolt_certificate_expiry_timestamp_seconds",
                  "When the certificate of the page's server ends.", *metrics.certificateExpiryUtc);
    }
    out.family("brenvolt_alerts_total", "counter",
               "Text messages by gateway: taken, or not (refused, unanswered, an error status).")
        .sample(metrics.alertsTaken, Label("result", "taken"))
        .sample(metrics.alertsRefused, Label("result", "refused"));
    out.family("brenvolt_actions_total", "counter", "Programs started and restarts ordered.")
        .sample(metrics.programRuns, Label("action", "program"))
        .sample(metrics.restarts, Label("action", "restart"));
    RepairSamples(out, metrics);
    return std::move(out).text();
}

// The values are matched to MetricsState by position. Exchanging neighbours of the same type, such
// as the interval and the time-out or flapping and slow, would still compile. The up value has
// three states: after a clean first check it goes from empty to true, which already compares as a
// change.
MetricsState StateOf(const MonitorMetrics& metrics) {
    return {metrics.running,
            metrics.mode,
            metrics.address,
            metrics.intervalSeconds,
            metrics.timeoutSeconds,
            metrics.failureLimit,
            metrics.lastCheck ? std::optional(metrics.lastCheck->clean) : std::nullopt,
            metrics.outageStartUtc,
            metrics.maintenanceEndUtc,
            metrics.flapping,
            metrics.slow};
}

}  // namespace brenvolt
