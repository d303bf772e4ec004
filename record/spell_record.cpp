/*
 * Keeps spells as CSV lines of start, end, seconds and reason, in a file chosen by the kind and
 * the year of the start. RecordSpell writes the line and SpellIn reads it back, so the two must
 * agree on the order of the fields and on what a valid time is. ReadSpells gathers the files of
 * the years asked for, then sorts and cuts the result.
 */
#include "record/spell_record.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "record/record_dates.h"
#include "platform/local_time.h"

namespace brenvolt {
namespace {

// Both written to new files and compared on reading, so a changed text would no longer match the
// header of existing files.
constexpr char kHeader[] = "开始,结束,时长(秒),原因";

// "2026-12-16 03:00:10 +08:00", as the monitor writes its times: a day of the calendar, never
// quoted, never with a comma.
bool IsLocalTime(const std::string& field) {
    // A 'd' stands for one digit, the rest for itself. Only these 19 characters are held to the
    // shape; the offset after them is not compared.
    constexpr std::string_view kShape = "dddd-dd-dd dd:dd:dd";
    if (field.size() < kShape.size() || field.find_first_of(",\"") != std::string::npos) {
        return false;
    }
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        const bool digit = field[i] >= '0' && field[i] <= '9';
        if (kShape[i] == 'd' ? !digit : field[i] != kShape[i]) return false;
    }
    return DayOfDate(field.substr(0, 4) + field.substr(5, 2) + field.substr(8, 2)).has_value();
}

std::optional<Spell> SpellIn(std::string_view line) {
    const std::optional<std::vector<std::string>> fields = csv::Fields(line);
    if (!fields || fields->size() != 4 || !IsLocalTime((*fields)[0]) ||
        !IsLocalTime((*fields)[1])) {
        return std::nullopt;
    }
    const auto seconds = csv::NumberIn<std::int64_t>((*fields)[2]);
    if (!seconds || *seconds < 0) return std::nullopt;
    return Spell{(*fields)[0], (*fields)[1], *seconds, (*fields)[3]};
}

std::string FileOf(const MonitorPaths& paths, SpellKind kind, std::string_view year) {
    return kind == SpellKind::Maintenance ? paths.maintenanceFile(year) : paths.flappingFile(year);
}

}  // namespace

bool RecordSpell(const MonitorPaths& paths, SpellKind kind, const Spell& spell) {
    // A spell that still holds has an empty end and is not recorded; SpellIn would refuse its
    // line.
    if (spell.startLocal.size() < 19 || spell.endLocal.size() < 19) return false;
    // A negative length is written as 0, since SpellIn takes a line with one as damaged.
    const std::string line = csv::OneLine(spell.startLocal) + "," + csv::OneLine(spell.endLocal) +
                             "," + std::to_string(std::max<std::int64_t>(0, spell.seconds)) + "," +
                             csv::Quoted(spell.reason);
    return csv::AppendLine(FileOf(paths, kind, LocalPart(spell.startLocal, LocalForm::Year)),
                           kHeader, line);
}

std::vector<Spell> ReadSpells(const MonitorPaths& paths, SpellKind kind,
                              const std::vector<std::string>& years, std::size_t limit,
                              DamagedFiles* damaged) {
    std::vector<std::string> files;
    for (const std::string& year : years) files.push_back(FileOf(paths, kind, year));
    std::vector<Spell> spells = csv::ReadEntries<Spell>(
        files, SpellIn, [](std::string_view line) { return line == kHeader; }, damaged);
    // The texts run from year down to second, so comparing them as strings orders them by the
    // local clock. The cut comes after the sort, so limit drops the oldest.
    std::stable_sort(spells.begin(), spells.end(),
                     [](const Spell& a, const Spell& b) { return a.startLocal > b.startLocal; });
    if (spells.size() > limit) spells.resize(limit);
    return spells;
}

}  // namespace brenvolt
