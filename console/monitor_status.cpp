#include "console/monitor_status.h"

#include <cctype>
#include <string_view>

#include "control/stall_rule.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/local_time.h"
#include "record/metrics_file.h"
#include "record/monitor_paths.h"

namespace brenvolt {
namespace {

constexpr std::size_t kTailBytes = 4096;

// "2026-12-16 10:00:00 +08:00 ", as the log's lines begin.
bool BeginsWithStamp(std::string_view line) {
    constexpr std::string_view kShape = "dddd-dd-dd dd:dd:dd +dd:dd ";
    if (line.size() < kShape.size()) return false;
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        const bool fits = kShape[i] == 'd'   ? std::isdigit(c) != 0
                          : kShape[i] == '+' ? c == '+' || c == '-'
                                             : c == static_cast<unsigned char>(kShape[i]);
        if (!fits) return false;
    }
    return true;
}

}  // namespace

std::optional<LastCheck> LastCheckOfMonitor(std::int64_t nowUtc, int offsetSeconds) {
    const std::optional<MonitorStateInFile> state = ReadMonitorState(MonitorPaths::Fixed());
    if (!state || !state->lastCheckUtc) return std::nullopt;
    return LastCheck{LocalText(*state->lastCheckUtc, offsetSeconds), *state->lastCheckUtc, nowUtc,
                     state->intervalSeconds, state->timeoutSeconds};
}

std::string LastLogLine(const std::string& path) {
    fs::FileEnd end;
    try {
        end = fs::ReadSharedFileEnd(path, kTailBytes);
    } catch (const FileError&) {
        return {};
    }
    std::string& tail = end.bytes;
    while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r')) tail.pop_back();
    const std::size_t start = tail.find_last_of("\r\n");
    // A line longer than the tail has lost its beginning: there is nothing whole to show.
    if (start == std::string::npos && !end.whole) return {};
    return start == std::string::npos ? tail : tail.substr(start + 1);
}

std::string MonitorStatusText(std::optional<MonitorMode> running, const std::string& lastLogLine,
                              const std::optional<LastCheck>& lastCheck) {
    std::string text = running == MonitorMode::Service   ? kServiceRunningText
                       : running == MonitorMode::Process ? kProcessRunningText
                                                         : kNotRunningText;
    if (lastCheck && lastCheck->local.size() >= 19) {
        const std::int64_t allowed =
            AllowedSilenceSeconds(lastCheck->intervalSeconds, lastCheck->timeoutSeconds);
        const bool stalled = running && lastCheck->nowUtc - lastCheck->utcSeconds > allowed;
        text = stalled ? std::string(kSeemsStoppedText) + "（" + kLastCheckText + " " +
                             lastCheck->local.substr(5, 14) + "）"
                       : text + " " + kLastCheckText + " " + lastCheck->local.substr(11, 8);
    }
    if (lastLogLine.empty()) return text;
    if (BeginsWithStamp(lastLogLine)) {
        return text + " " + lastLogLine.substr(5, 14) + " " + lastLogLine.substr(27);
    }
    return text + " " + lastLogLine;
}

}  // namespace brenvolt
