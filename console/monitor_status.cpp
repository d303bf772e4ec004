/*
 * Turns the monitor's metrics file and log into the short status text and its tool tip.
 * LastCheckOfMonitor and LastLogLine do the reading; MonitorStatusText and MonitorStatusTip only
 * combine what they are handed. Nothing is kept between calls, so the text is as current as the
 * LastCheck passed in.
 */
#include "console/monitor_status.h"

#include <string_view>

#include "monitor_link/stall_rule.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/local_time.h"
#include "record/metrics_file.h"
#include "record/monitor_paths.h"

namespace brenvolt {
namespace {

// In a longer log the last line shows only up to 4093 bytes: its CR LF and the line feed before it
// must fit too.
constexpr std::size_t kTailBytes = 4096;

}  // namespace

std::optional<LastCheck> LastCheckOfMonitor(std::int64_t nowUtc, int offsetSeconds) {
    const std::optional<MonitorStateInFile> state = ReadMonitorState(MonitorPaths::Fixed());
    if (!state || !state->lastCheckUtc) return std::nullopt;
    // Filled by position: swapping neighbours of the same type, such as interval and time-out,
    // would still compile.
    return LastCheck{LocalText(*state->lastCheckUtc, offsetSeconds),
                     *state->lastCheckUtc,
                     nowUtc,
                     state->intervalSeconds,
                     state->timeoutSeconds,
                     state->lastCheckClean,
                     state->outage,
                     state->maintenanceEndUtc,
                     state->slow,
                     offsetSeconds};
}

std::string LastLogLine(const std::string& path) {
    fs::FileEnd end;
    try {
        end = fs::ReadSharedFileEnd(path, kTailBytes);
    } catch (const FileError&) {
        // An unreadable log counts as no line, which leaves the tip with the status alone.
        return {};
    }
    std::string& tail = end.bytes;
    while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r')) tail.pop_back();
    // With the final line ends gone, "a\r\nb" finds the line feed at 2 and yields "b".
    const std::size_t start = tail.find_last_of("\r\n");
    // A line longer than the tail has lost its beginning: there is nothing whole to show.
    if (start == std::string::npos && !end.whole) return {};
    return start == std::string::npos ? tail : tail.substr(start + 1);
}

std::string MonitorStatusText(std::optional<MonitorMode> running,
                              const std::optional<LastCheck>& lastCheck) {
    // An empty optional equals neither mode and so falls through to not running.
    std::string text = running == MonitorMode::Service   ? kServiceRunningText
                       : running == MonitorMode::Process ? kProcessRunningText
                                                         : kNotRunningText;
    // 19 is the length of "2026-12-16 10:00:10"; a shorter text has no full date and clock to cut
    // from.
    if (!lastCheck || lastCheck->local.size() < 19) return text;
    const std::int64_t allowed =
        AllowedFileSilenceSeconds(lastCheck->intervalSeconds, lastCheck->timeoutSeconds);
    // Comes before maintenance, so a silent monitor is reported even then. A silence of exactly
    // the allowed length still passes.
    if (running && lastCheck->nowUtc - lastCheck->utcSeconds > allowed) {
        return std::string(kSeemsStoppedText) + "（" + kLastCheckText + " " +
               LocalPart(lastCheck->local, LocalForm::MonthDayClock) + "）";
    }
    if (running && lastCheck->maintenanceEndUtc) {
        return text + " " + kInMaintenanceText +
               LocalMinutesFrom(*lastCheck->maintenanceEndUtc,
                                Timestamp::At(lastCheck->nowUtc, lastCheck->offsetSeconds));
    }
    text += std::string(" ") + kLastCheckText + " " + LocalPart(lastCheck->local, LocalForm::Clock);
    // Ensures clean holds a value before it is dereferenced below, where an outage outranks a
    // single failure and slowness counts only for a clean check.
    if (!running || !lastCheck->clean) return text;
    // In a few words: what failed is in the tip's log line.
    return text + " " +
           (lastCheck->outage    ? kInOutageText
            : !*lastCheck->clean ? kLastCheckFailedText
            : lastCheck->slow    ? kSlowPageText
                                 : kLastCheckCleanText);
}

std::string MonitorStatusTip(const std::string& status, const std::string& lastLogLine) {
    return lastLogLine.empty() ? status : status + "\r\n" + lastLogLine;
}

}  // namespace brenvolt
