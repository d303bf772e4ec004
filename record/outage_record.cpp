/*
 * Keeps the outage under way in a file of "key=value" lines, and ended outages as CSV lines in a
 * file per year. WriteOutage and ReadOutage mirror each other through the keys below; the reader
 * needs only the start and goes on without other lines it cannot read. RecordPastOutage appends an
 * ended outage under the year it started, and ReadPastOutages gathers the years asked for, newest
 * first. The two halves share no state: ending an outage takes both RecordPastOutage and
 * RemoveOutage.
 */
#include "record/outage_record.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "platform/file_system.h"
#include "record/csv.h"
#include "platform/local_time.h"

namespace brenvolt {
namespace {

// Each key ends in its only "=", so none is the beginning of another and TakeLine may test them in
// any order. A changed spelling would make the lines of a record already on disk unreadable.
constexpr std::string_view kStart = "start=";
constexpr std::string_view kLocal = "local=";
constexpr std::string_view kCause = "cause=";
constexpr std::string_view kMessages = "messages=";
constexpr std::string_view kReminded = "reminded=";
constexpr std::string_view kProgramRuns = "programs=";
constexpr std::string_view kRestarts = "restarts=";
constexpr std::string_view kLatestCause = "latest=";
constexpr std::string_view kDiagnosis = "diagnosis=";
constexpr std::string_view kRepairsTaken = "repaired=";
constexpr std::string_view kRepairsLeft = "repairs-left=";
constexpr std::string_view kLastRepair = "last-repair=";
constexpr std::string_view kVerifying = "verifying=";
constexpr std::string_view kLadderEnded = "ladder-ended=";
constexpr std::string_view kAddress = "address=";

}  // namespace

namespace {

// The caller has to have matched the key already: its length is cut off without a look. On a bad
// number the field keeps its value.
template <typename Number>
bool TakeNumber(std::string_view line, std::string_view key, Number& field) {
    const auto number = csv::NumberIn<Number>(line.substr(key.size()));
    if (number) field = *number;
    return number.has_value();
}

// One line of the file into the outage; false when it is none the monitor writes.
bool TakeLine(std::string_view line, Outage& outage, bool& started) {
    // Any text will do, an empty one too, so a line with a text key never counts as unread.
    const auto text = [&](std::string_view key, std::string& field) {
        field = csv::OneLine(std::string(line.substr(key.size())));
        return true;
    };
    // The assignment is meant: the result is both kept in started and returned. Of several start
    // lines the last one decides, so an unreadable one at the end loses the outage.
    if (line.starts_with(kStart)) return started = TakeNumber(line, kStart, outage.startUtc);
    if (line.starts_with(kLocal)) return text(kLocal, outage.startLocal);
    if (line.starts_with(kCause)) return text(kCause, outage.firstCause);
    if (line.starts_with(kMessages)) return TakeNumber(line, kMessages, outage.messagesSent);
    if (line.starts_with(kReminded)) return TakeNumber(line, kReminded, outage.remindedUtc);
    if (line.starts_with(kProgramRuns)) return TakeNumber(line, kProgramRuns, outage.programRuns);
    if (line.starts_with(kRestarts)) return TakeNumber(line, kRestarts, outage.restarts);
    if (line.starts_with(kLatestCause)) return text(kLatestCause, outage.latestCause);
    if (line.starts_with(kDiagnosis)) return text(kDiagnosis, outage.diagnosis);
    if (line.starts_with(kRepairsTaken)) return text(kRepairsTaken, outage.repairsTaken);
    if (line.starts_with(kRepairsLeft)) return text(kRepairsLeft, outage.repairsLeft);
    if (line.starts_with(kLastRepair)) return text(kLastRepair, outage.lastRepair);
    if (line.starts_with(kAddress)) return text(kAddress, outage.address);
    const auto flag = [&](std::string_view key, bool& field) {
        // Read as a number first, so that anything but a number leaves the flag alone and counts
        // as unread; any number other than 0 sets it.
        int value = 0;
        if (!TakeNumber(line, key, value)) return false;
        field = value != 0;
        return true;
    };
    if (line.starts_with(kVerifying)) return flag(kVerifying, outage.verifying);
    if (line.starts_with(kLadderEnded)) return flag(kLadderEnded, outage.ladderEnded);
    return false;
}

}  // namespace

// A file that cannot be read gives nothing and is not added to damaged, so having no outage does
// not show up as damage. From a file that can be read, each line is taken by itself, and one bad
// line costs only its own field unless it is the start.
std::optional<Outage> ReadOutage(const MonitorPaths& paths, DamagedFiles* damaged) {
    std::string text;
    try {
        text = fs::ReadWholeFile(paths.outageRecord);
    } catch (const FileError&) {
        return std::nullopt;
    }
    Outage outage;
    bool started = false;
    std::size_t lines = 0;
    std::size_t unread = 0;
    for (std::size_t at = 0; at < text.size();) {
        // The last line may lack its newline: npos becomes the size of the text, and the step past
        // it ends the loop.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = std::string_view(text).substr(at, end - at);
        at = end + 1;
        // A file saved with CR LF (an editor's) reads as the monitor's own.
        if (line.ends_with('\r')) line.remove_suffix(1);
        // Blank lines count neither as read nor as unread, so a record emptied by RemoveOutage is
        // no outage and no damage either.
        if (line.empty()) continue;
        ++lines;
        if (!TakeLine(line, outage, started)) ++unread;
    }
    // Without its start nothing of it can go on.
    if (!started) unread = lines;
    // Reported before the return, so that a record lost for want of its start is reported too. Of
    // 15 lines with one unreadable cause it counts 1; with an unreadable start, all 15.
    if (damaged && unread > 0) damaged->push_back({paths.outageRecord, unread, true});
    if (!started) return std::nullopt;
    // With no reminder on record, the start takes its place, so that the time since the last one
    // is not counted from 0.
    if (outage.remindedUtc == 0) outage.remindedUtc = outage.startUtc;
    return outage;
}

bool WriteOutage(const MonitorPaths& paths, const Outage& outage) {
    // Every field is written, empty or not, since each write replaces the whole record. The texts
    // go through csv::OneLine because a line break in a cause or a diagnosis would otherwise begin
    // a line of its own and could pass for another key.
    const std::string text = std::string(kStart) + std::to_string(outage.startUtc) + "\n" +
                             std::string(kLocal) + csv::OneLine(outage.startLocal) + "\n" +
                             std::string(kCause) + csv::OneLine(outage.firstCause) + "\n" +
                             std::string(kMessages) + std::to_string(outage.messagesSent) + "\n" +
                             std::string(kReminded) + std::to_string(outage.remindedUtc) + "\n" +
                             std::string(kProgramRuns) + std::to_string(outage.programRuns) + "\n" +
                             std::string(kRestarts) + std::to_string(outage.restarts) + "\n" +
                             std::string(kLatestCause) + csv::OneLine(outage.latestCause) + "\n" +
                             std::string(kDiagnosis) + csv::OneLine(outage.diagnosis) + "\n" +
                             std::string(kRepairsTaken) + csv::OneLine(outage.repairsTaken) + "\n" +
                             std::string(kRepairsLeft) + csv::OneLine(outage.repairsLeft) + "\n" +
                             std::string(kLastRepair) + csv::OneLine(outage.lastRepair) + "\n" +
                             std::string(kVerifying) + (outage.verifying ? "1" : "0") + "\n" +
                             std::string(kLadderEnded) + (outage.ladderEnded ? "1" : "0") + "\n" +
                             std::string(kAddress) + csv::OneLine(outage.address) + "\n";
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

// The columns follow the order in which RecordPastOutage writes them and PastOutageIn reads them.
// A new one can only go at the end: IsPastHeader knows older headers by their being the beginning
// of this one.
constexpr char kPastHeader[] =
    "开始,结束,时长(分钟),首次原因,短信条数,运行程序次数,重启次数,诊断,自动修复,网址";

// This version's header or an earlier one's, which had no diagnosis or no repairs.
bool IsPastHeader(std::string_view line) {
    // An empty line is the beginning of any text, so the second test is needed to keep it, or a
    // fragment of the first column, from passing as a header.
    return std::string_view(kPastHeader).starts_with(line) && line.starts_with("开始,");
}

// The fields of a line written by RecordPastOutage; nothing when it is not one.
std::optional<PastOutage> PastOutageIn(std::string_view line) {
    // The 19 characters asked of both times are those of "2026-12-16 03:00:10", so a date and a
    // time to the second fit; what follows them, such as an offset, is not looked at.
    const std::optional<std::vector<std::string>> fields = csv::Fields(line);
    // Seven fields in the files of earlier versions, eight with the diagnosis, nine with the
    // repairs, ten with the address.
    if (!fields || fields->size() < 7 || fields->size() > 10 || (*fields)[0].size() < 19 ||
        (*fields)[1].size() < 19) {
        return std::nullopt;
    }
    const auto minutes = csv::NumberIn<int>((*fields)[2]);
    const auto messages = csv::NumberIn<int>((*fields)[4]);
    const auto programs = csv::NumberIn<int>((*fields)[5]);
    const auto restarts = csv::NumberIn<int>((*fields)[6]);
    // One unreadable number refuses the whole line; no field is replaced by a 0.
    if (!minutes || !messages || !programs || !restarts) return std::nullopt;
    // Columns an older line lacks become empty texts: with eight fields the diagnosis is filled,
    // while repairs and address stay empty.
    return PastOutage{(*fields)[0],
                      (*fields)[1],
                      *minutes,
                      (*fields)[3],
                      *messages,
                      *programs,
                      *restarts,
                      fields->size() >= 8 ? (*fields)[7] : "",
                      fields->size() >= 9 ? (*fields)[8] : "",
                      fields->size() == 10 ? (*fields)[9] : ""};
}

}  // namespace

bool RecordPastOutage(const MonitorPaths& paths, const PastOutage& outage) {
    // The year that names the file comes from the start, so a start too short to hold four digits
    // is refused before anything is written.
    if (outage.startLocal.size() < 4) return false;
    // The free texts are quoted, since a comma in one would shift the fields after it and the line
    // would no longer read back.
    const std::string line =
        csv::OneLine(outage.startLocal) + "," + csv::OneLine(outage.endLocal) + "," +
        std::to_string(outage.minutes) + "," + csv::Quoted(outage.firstCause) + "," +
        std::to_string(outage.messagesSent) + "," + std::to_string(outage.programRuns) + "," +
        std::to_string(outage.restarts) + "," + csv::Quoted(outage.diagnosis) + "," +
        csv::Quoted(outage.repairs) + "," + csv::Quoted(outage.address);
    // The start decides the file: an outage from 31 December 2026 to 1 January 2027 is found under
    // 2026 only.
    return csv::AppendLine(paths.pastOutageFile(LocalPart(outage.startLocal, LocalForm::Year)),
                           kPastHeader, line);
}

std::vector<PastOutage> ReadPastOutages(const MonitorPaths& paths,
                                        const std::vector<std::string>& years, std::size_t limit,
                                        DamagedFiles* damaged) {
    std::vector<std::string> files;
    for (const std::string& year : years) files.push_back(paths.pastOutageFile(year));
    std::vector<PastOutage> outages =
        csv::ReadEntries<PastOutage>(files, PastOutageIn, IsPastHeader, damaged);
    // Compares the start times as text, which works because they run from the year down to the
    // second at fixed widths.
    std::sort(outages.begin(), outages.end(),
              [](const PastOutage& a, const PastOutage& b) { return a.startLocal > b.startLocal; });
    // Cut only after sorting across all the files, so that the oldest go, whatever order the years
    // were given in.
    if (outages.size() > limit) outages.resize(limit);
    return outages;
}

}  // namespace brenvolt
