#include "monitor/outage.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <string_view>

#include "settings/file_system.h"

namespace brenvolt {
namespace {

constexpr std::string_view kStart = "start=";
constexpr std::string_view kLocal = "local=";
constexpr std::string_view kCause = "cause=";
constexpr std::string_view kMessages = "messages=";
constexpr std::string_view kReminded = "reminded=";

template <class Number>
std::optional<Number> NumberIn(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A cause on one line: the record's lines end at a line feed.
std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    return text;
}

}  // namespace

std::optional<Outage> ReadOutage(const MonitorPaths& paths) {
    std::string text;
    try {
        text = fs::ReadWholeFile(paths.outageRecord);
    } catch (const FileError&) {
        return std::nullopt;
    }
    Outage outage;
    bool started = false;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = std::string_view(text).substr(at, end - at);
        at = end + 1;
        if (line.starts_with(kStart)) {
            const auto start = NumberIn<std::int64_t>(line.substr(kStart.size()));
            started = start.has_value();
            if (start) outage.startUtc = *start;
        } else if (line.starts_with(kLocal)) {
            outage.startLocal = line.substr(kLocal.size());
        } else if (line.starts_with(kCause)) {
            outage.firstCause = line.substr(kCause.size());
        } else if (line.starts_with(kMessages)) {
            outage.messagesSent = NumberIn<int>(line.substr(kMessages.size())).value_or(0);
        } else if (line.starts_with(kReminded)) {
            outage.remindedUtc = NumberIn<std::int64_t>(line.substr(kReminded.size())).value_or(0);
        }
    }
    if (!started) return std::nullopt;
    if (outage.remindedUtc == 0) outage.remindedUtc = outage.startUtc;
    return outage;
}

bool WriteOutage(const MonitorPaths& paths, const Outage& outage) {
    const std::string text = std::string(kStart) + std::to_string(outage.startUtc) + "\n" +
                             std::string(kLocal) + OneLine(outage.startLocal) + "\n" +
                             std::string(kCause) + OneLine(outage.firstCause) + "\n" +
                             std::string(kMessages) + std::to_string(outage.messagesSent) + "\n" +
                             std::string(kReminded) + std::to_string(outage.remindedUtc) + "\n";
    try {
        fs::ReplaceFileContents(paths.outageRecord, text);
    } catch (const FileError&) {
        return false;
    }
    return true;
}

void RemoveOutage(const MonitorPaths& paths) {
    std::error_code error;
    if (std::filesystem::remove(paths.outageRecord, error) || !error) return;
    // One that cannot go holds no start at least: read, it says no outage.
    try {
        fs::ReplaceFileContents(paths.outageRecord, "");
    } catch (const FileError&) {
    }
}

int OutageMinutes(std::int64_t fromUtc, std::int64_t toUtc) {
    return static_cast<int>(std::max<std::int64_t>(1, (toUtc - fromUtc) / 60));
}

}  // namespace brenvolt
