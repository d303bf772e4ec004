/*
 * Keeps one FlappingState in a small text file, a line for each field. WriteFlappingState replaces
 * the whole file; ReadFlappingState gives a state back only when its numbers and flags are all
 * there and in range. RemoveFlappingState deletes the file or, failing that, empties it, which the
 * reader takes for no spell because the required keys are gone.
 */
#include "record/flapping_state.h"

#include <string_view>

#include "platform/file_error.h"
#include "platform/file_system.h"
#include "record/csv.h"

namespace brenvolt {
namespace {

// Each key includes its "=", so "start=" does not match a "start-local=" line.
constexpr std::string_view kStart = "start=";
constexpr std::string_view kStartLocal = "start-local=";
constexpr std::string_view kChanges = "changes=";
constexpr std::string_view kLastFailed = "last-failed=";
constexpr std::string_view kLastCheck = "last-check=";
constexpr std::string_view kLastLocal = "last-local=";
constexpr std::string_view kMost = "most=";
constexpr std::string_view kActed = "acted=";

// False means either another key or a number that could not be read; in both cases into keeps what
// it had.
template <class Number>
bool Take(std::string_view line, std::string_view key, Number& into) {
    if (!line.starts_with(key)) return false;
    const std::optional<Number> value = csv::NumberIn<Number>(line.substr(key.size()));
    if (!value) return false;
    into = *value;
    return true;
}

}  // namespace

std::optional<FlappingState> ReadFlappingState(const MonitorPaths& paths) {
    std::string text;
    try {
        text = fs::ReadWholeFile(paths.flappingState);
    } catch (const FileError&) {
        return std::nullopt;
    }
    FlappingState state;
    // -1 stands for a flag not seen yet, so a missing line fails the test for 0 or 1 below.
    int lastFailed = -1, acted = -1;
    bool start = false, changes = false, last = false, most = false;
    for (std::size_t at = 0; at < text.size();) {
        // Without a final newline, find gives npos and the minimum makes it the end of the text,
        // so the last line is read too.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = std::string_view(text).substr(at, end - at);
        at = end + 1;
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.starts_with(kStartLocal)) {
            // The two local times are not required: without its line, each stays empty and the
            // state still counts as whole.
            state.startLocal = std::string(line.substr(kStartLocal.size()));
        } else if (line.starts_with(kLastLocal)) {
            state.lastCheckLocal = std::string(line.substr(kLastLocal.size()));
        } else {
            // |= evaluates Take every time, so of a repeated key the last readable value holds,
            // and an unreadable repeat does not undo it.
            start |= Take(line, kStart, state.startUtc);
            changes |= Take(line, kChanges, state.changes);
            Take(line, kLastFailed, lastFailed);
            last |= Take(line, kLastCheck, state.lastCheckUtc);
            most |= Take(line, kMost, state.mostChanges);
            Take(line, kActed, acted);
        }
    }
    // Only whole: a spell half read would go on as another.
    if (!start || !changes || !last || !most || (lastFailed != 0 && lastFailed != 1) ||
        (acted != 0 && acted != 1) || state.changes >= (1u << 20)) {
        // The limit on changes keeps to the 20 bits in use: 1048575 has them all set and passes,
        // 1048576 would need a 21st.
        return std::nullopt;
    }
    state.lastFailed = lastFailed == 1;
    state.acted = acted == 1;
    return state;
}

bool WriteFlappingState(const MonitorPaths& paths, const FlappingState& state) {
    // The texts go through csv::OneLine, since a line break within one would be read back as the
    // start of another line.
    const std::string text = std::string(kStart) + std::to_string(state.startUtc) + "\n" +
                             std::string(kStartLocal) + csv::OneLine(state.startLocal) + "\n" +
                             std::string(kChanges) + std::to_string(state.changes) + "\n" +
                             std::string(kLastFailed) + (state.lastFailed ? "1" : "0") + "\n" +
                             std::string(kLastCheck) + std::to_string(state.lastCheckUtc) + "\n" +
                             std::string(kLastLocal) + csv::OneLine(state.lastCheckLocal) + "\n" +
                             std::string(kMost) + std::to_string(state.mostChanges) + "\n" +
                             std::string(kActed) + (state.acted ? "1" : "0") + "\n";
    try {
        fs::ReplaceFileContents(paths.flappingState, text);
    } catch (const FileError&) {
        return false;
    }
    return true;
}

void RemoveFlappingState(const MonitorPaths& paths) {
    if (fs::RemoveFile(paths.flappingState)) return;
    try {
        // A failure here is not reported: the caller learns nothing of how the removal went.
        fs::ReplaceFileContents(paths.flappingState, "");
    } catch (const FileError&) {
    }
}

}  // namespace brenvolt
