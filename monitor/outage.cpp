/*
 * Stores a running outage and the list of ended ones as text files. The running one is a set of
 * key=value lines, replaced whole by WriteOutage and scanned by ReadOutage; ended ones are CSV
 * rows that RecordPastOutage appends to the file of their starting year and ReadPastOutages
 * merges, sorts and cuts to a limit. Both readers split at line feeds, so OneLine flattens texts
 * before they are written.
 */
#include "monitor/outage.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <string_view>

#include "settings/file_system.h"

namespace brenvolt {
namespace {

// Written by WriteOutage and matched by ReadOutage: changing one makes records already on disk
// lose that field, and with kStart the whole outage.
constexpr std::string_view kStart = "start=";
constexpr std::string_view kLocal = "local=";
constexpr std::string_view kCause = "cause=";
constexpr std::string_view kMessages = "messages=";
constexpr std::string_view kReminded = "reminded=";
constexpr std::string_view kProgramRuns = "programs=";
constexpr std::string_view kRestarts = "restarts=";

template <class Number>
std::optional<Number> NumberIn(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number: "12x", "" and " 5" all give nothing. from_chars does not
    // report leftover characters as an error, hence the test of end.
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
        // Without a final line feed find gives npos, clipped here to the text's end; at then
        // becomes size + 1 and the loop stops.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = std::string_view(text).substr(at, end - at);
        at = end + 1;
        if (line.starts_with(kStart)) {
            const auto start = NumberIn<std::int64_t>(line.substr(kStart.size()));
            // A start line without a readable number makes the record void, whereas the counts
            // below fall back to 0.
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
        } else if (line.starts_with(kProgramRuns)) {
            outage.programRuns = NumberIn<int>(line.substr(kProgramRuns.size())).value_or(0);
        } else if (line.starts_with(kRestarts)) {
            outage.restarts = NumberIn<int>(line.substr(kRestarts.size())).value_or(0);
        }
    }
    if (!started) return std::nullopt;
    // With a reminder time missing or unreadable, the wait for the next reminder counts from the
    // start of the outage, not from time zero.
    if (outage.remindedUtc == 0) outage.remindedUtc = outage.startUtc;
    return outage;
}

bool WriteOutage(const MonitorPaths& paths, const Outage& outage) {
    const std::string text = std::string(kStart) + std::to_string(outage.startUtc) + "\n" +
                             std::string(kLocal) + OneLine(outage.startLocal) + "\n" +
                             std::string(kCause) + OneLine(outage.firstCause) + "\n" +
                             std::string(kMessages) + std::to_string(outage.messagesSent) + "\n" +
                             std::string(kReminded) + std::to_string(outage.remindedUtc) + "\n" +
                             std::string(kProgramRuns) + std::to_string(outage.programRuns) + "\n" +
                             std::string(kRestarts) + std::to_string(outage.restarts) + "\n";
    try {
        fs::ReplaceFileContents(paths.outageRecord, text);
    } catch (const FileError&) {
        return false;
    }
    return true;
}

void RemoveOutage(const MonitorPaths& paths) {
    std::error_code error;
    // remove gives false without an error when no file was there, so !error also means nothing is
    // left to do.
    if (std::filesystem::remove(paths.outageRecord, error) || !error) return;
    // One that cannot go holds no start at least: read, it says no outage.
    try {
        fs::ReplaceFileContents(paths.outageRecord, "");
    } catch (const FileError&) {
    }
}

namespace {

constexpr char kPastHeader[] = "开始,结束,时长(分钟),首次原因,短信条数,运行程序次数,重启次数\r\n";

std::string PastOutageFile(const MonitorPaths& paths, const std::string& year) {
    return paths.folder + "brenvoltoutages-" + year + ".csv";
}

// A CSV field: in quotes, with its quotes doubled, on one line.
std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (char c : OneLine(text)) {
        // With the outer quotes, a "b" comes out as "a ""b""".
        if (c == '"') quoted.push_back('"');
        quoted.push_back(c);
    }
    return quoted + "\"";
}

// The fields of a line written by RecordPastOutage; nothing when it is not one.
std::optional<PastOutage> PastOutageIn(std::string_view line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // Tested before the closing quote: a doubled quote inside a field stands for one, and
            // ++i passes over the second.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back().push_back('"');
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back().push_back(c);
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back().push_back(c);
        }
    }
    // A quote still open means a cut-off line. 19 is the length of "2026-12-16 10:00:10"; the
    // header row fails this test too, as its first field is shorter, so it never shows up as an
    // outage.
    if (quoted || fields.size() != 7 || fields[0].size() < 19 || fields[1].size() < 19) {
        return std::nullopt;
    }
    const auto minutes = NumberIn<int>(fields[2]);
    const auto messages = NumberIn<int>(fields[4]);
    const auto programs = NumberIn<int>(fields[5]);
    const auto restarts = NumberIn<int>(fields[6]);
    if (!minutes || !messages || !programs || !restarts) return std::nullopt;
    return PastOutage{fields[0], fields[1], *minutes, fields[3], *messages, *programs, *restarts};
}

}  // namespace

bool RecordPastOutage(const MonitorPaths& paths, const PastOutage& outage) {
    // The first four characters, the year, choose the file, so a shorter start has nowhere to go.
    if (outage.startLocal.size() < 4) return false;
    const std::string path = PastOutageFile(paths, outage.startLocal.substr(0, 4));
    // The cause is free text, so it is quoted to keep its commas from splitting the row.
    const std::string line = OneLine(outage.startLocal) + "," + OneLine(outage.endLocal) + "," +
                             std::to_string(outage.minutes) + "," + Quoted(outage.firstCause) +
                             "," + std::to_string(outage.messagesSent) + "," +
                             std::to_string(outage.programRuns) + "," +
                             std::to_string(outage.restarts) + "\r\n";
    // The header goes in with the first row of a new file.
    return fs::AppendToFile(path, fs::FileExists(path) ? line : kPastHeader + line, "");
}

std::vector<PastOutage> ReadPastOutages(const MonitorPaths& paths,
                                        const std::vector<std::string>& years, std::size_t limit) {
    std::vector<PastOutage> outages;
    for (const std::string& year : years) {
        std::string text;
        try {
            text = fs::ReadWholeFile(PastOutageFile(paths, year));
        } catch (const FileError&) {
            continue;
        }
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = std::min(text.find('\n', at), text.size());
            std::string_view line = std::string_view(text).substr(at, end - at);
            // Rows end in CR LF; a CR left on would make the last number fail in NumberIn.
            if (line.ends_with('\r')) line.remove_suffix(1);
            at = end + 1;
            if (auto outage = PastOutageIn(line)) outages.push_back(std::move(*outage));
        }
    }
    // Year-first, fixed-width times compare as text in time order, so the largest is the newest.
    // The sort comes before the cut so that the oldest rows are the ones dropped.
    std::sort(outages.begin(), outages.end(), [](const PastOutage& a, const PastOutage& b) {
        return a.startLocal > b.startLocal;
    });
    if (outages.size() > limit) outages.resize(limit);
    return outages;
}

std::string ActionsDone(int messagesSent, int programRuns, int restarts) {
    std::string done;
    const auto add = [&](int count, const char* what, const char* unit) {
        // Counts of zero are left out: 2, 0 and 1 give "短信 2 条，重启服务器 1 次".
        if (count <= 0) return;
        if (!done.empty()) done += "，";
        done += std::string(what) + " " + std::to_string(count) + " " + unit;
    };
    add(messagesSent, "短信", "条");
    add(programRuns, "运行程序", "次");
    add(restarts, "重启服务器", "次");
    return done.empty() ? "无" : done;
}

int OutageMinutes(std::int64_t fromUtc, std::int64_t toUtc) {
    // The division drops the rest: 150 seconds give 2, and 59 give 0, raised to 1, as is an end
    // before the start.
    return static_cast<int>(std::max<std::int64_t>(1, (toUtc - fromUtc) / 60));
}

}  // namespace brenvolt
