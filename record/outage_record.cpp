#include "record/outage_record.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "platform/file_system.h"
#include "record/csv.h"

namespace brenvolt {
namespace {

constexpr std::string_view kStart = "start=";
constexpr std::string_view kLocal = "local=";
constexpr std::string_view kCause = "cause=";
constexpr std::string_view kMessages = "messages=";
constexpr std::string_view kReminded = "reminded=";
constexpr std::string_view kProgramRuns = "programs=";
constexpr std::string_view kRestarts = "restarts=";
constexpr std::string_view kLatestCause = "latest=";
constexpr std::string_view kDiagnosis = "diagnosis=";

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
        std::string_view line = std::string_view(text).substr(at, end - at);
        at = end + 1;
        // A file saved with CR LF (an editor's) reads as the monitor's own.
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.starts_with(kStart)) {
            const auto start = csv::NumberIn<std::int64_t>(line.substr(kStart.size()));
            started = start.has_value();
            if (start) outage.startUtc = *start;
        } else if (line.starts_with(kLocal)) {
            outage.startLocal = csv::OneLine(std::string(line.substr(kLocal.size())));
        } else if (line.starts_with(kCause)) {
            outage.firstCause = csv::OneLine(std::string(line.substr(kCause.size())));
        } else if (line.starts_with(kMessages)) {
            outage.messagesSent = csv::NumberIn<int>(line.substr(kMessages.size())).value_or(0);
        } else if (line.starts_with(kReminded)) {
            outage.remindedUtc =
                csv::NumberIn<std::int64_t>(line.substr(kReminded.size())).value_or(0);
        } else if (line.starts_with(kProgramRuns)) {
            outage.programRuns = csv::NumberIn<int>(line.substr(kProgramRuns.size())).value_or(0);
        } else if (line.starts_with(kRestarts)) {
            outage.restarts = csv::NumberIn<int>(line.substr(kRestarts.size())).value_or(0);
        } else if (line.starts_with(kLatestCause)) {
            outage.latestCause = csv::OneLine(std::string(line.substr(kLatestCause.size())));
        } else if (line.starts_with(kDiagnosis)) {
            outage.diagnosis = csv::OneLine(std::string(line.substr(kDiagnosis.size())));
        }
    }
    if (!started) return std::nullopt;
    if (outage.remindedUtc == 0) outage.remindedUtc = outage.startUtc;
    return outage;
}

bool WriteOutage(const MonitorPaths& paths, const Outage& outage) {
    const std::string text = std::string(kStart) + std::to_string(outage.startUtc) + "\n" +
                             std::string(kLocal) + csv::OneLine(outage.startLocal) + "\n" +
                             std::string(kCause) + csv::OneLine(outage.firstCause) + "\n" +
                             std::string(kMessages) + std::to_string(outage.messagesSent) + "\n" +
                             std::string(kReminded) + std::to_string(outage.remindedUtc) + "\n" +
                             std::string(kProgramRuns) + std::to_string(outage.programRuns) + "\n" +
                             std::string(kRestarts) + std::to_string(outage.restarts) + "\n" +
                             std::string(kLatestCause) + csv::OneLine(outage.latestCause) + "\n" +
                             std::string(kDiagnosis) + csv::OneLine(outage.diagnosis) + "\n";
    try {
        fs::ReplaceFileContents(paths.outageRecord, text);
    } catch (const FileError&) {
        return false;
    }
    return true;
}

void RemoveOutage(const MonitorPaths& paths) {
    if (fs::RemoveFile(paths.outageRecord)) return;
    // One that cannot go holds no start at least: read, it says no outage.
    try {
        fs::ReplaceFileContents(paths.outageRecord, "");
    } catch (const FileError&) {
    }
}

namespace {

constexpr char kPastHeader[] = "开始,结束,时长(分钟),首次原因,短信条数,运行程序次数,重启次数,诊断";

// The fields of a line written by RecordPastOutage; nothing when it is not one.
std::optional<PastOutage> PastOutageIn(std::string_view line) {
    const std::optional<std::vector<std::string>> fields = csv::Fields(line);
    // Seven fields in the files of earlier versions, eight with the diagnosis.
    if (!fields || fields->size() < 7 || fields->size() > 8 || (*fields)[0].size() < 19 ||
        (*fields)[1].size() < 19) {
        return std::nullopt;
    }
    const auto minutes = csv::NumberIn<int>((*fields)[2]);
    const auto messages = csv::NumberIn<int>((*fields)[4]);
    const auto programs = csv::NumberIn<int>((*fields)[5]);
    const auto restarts = csv::NumberIn<int>((*fields)[6]);
    if (!minutes || !messages || !programs || !restarts) return std::nullopt;
    return PastOutage{
        (*fields)[0], (*fields)[1], *minutes,  (*fields)[3],
        *messages,    *programs,    *restarts, fields->size() == 8 ? (*fields)[7] : ""};
}

}  // namespace

bool RecordPastOutage(const MonitorPaths& paths, const PastOutage& outage) {
    if (outage.startLocal.size() < 4) return false;
    const std::string line =
        csv::OneLine(outage.startLocal) + "," + csv::OneLine(outage.endLocal) + "," +
        std::to_string(outage.minutes) + "," + csv::Quoted(outage.firstCause) + "," +
        std::to_string(outage.messagesSent) + "," + std::to_string(outage.programRuns) + "," +
        std::to_string(outage.restarts) + "," + csv::Quoted(outage.diagnosis);
    return csv::AppendLine(paths.pastOutageFile(outage.startLocal.substr(0, 4)), kPastHeader, line);
}

std::vector<PastOutage> ReadPastOutages(const MonitorPaths& paths,
                                        const std::vector<std::string>& years, std::size_t limit) {
    std::vector<PastOutage> outages;
    for (const std::string& year : years) {
        for (const std::string& line : csv::ReadLines(paths.pastOutageFile(year))) {
            if (auto outage = PastOutageIn(line)) outages.push_back(std::move(*outage));
        }
    }
    std::sort(outages.begin(), outages.end(),
              [](const PastOutage& a, const PastOutage& b) { return a.startLocal > b.startLocal; });
    if (outages.size() > limit) outages.resize(limit);
    return outages;
}

}  // namespace brenvolt
