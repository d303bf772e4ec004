// Spells in the record, for the report: maintenance, from the check that found it holding to the
// one that found it over (or the monitor's stop), and the site's flapping, from the check that
// started it to the one that ended it. A CSV file per kind and year of the start.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "record/csv.h"
#include "record/monitor_paths.h"

namespace brenvolt {

struct Spell {
    std::string startLocal;  // "2026-12-16 03:00:10 +08:00"
    std::string endLocal;    // empty while it holds
    std::int64_t seconds = 0;
    std::string reason;  // what held it: the order's reason, "维护时段"; the changes seen
};

enum class SpellKind { Maintenance, Flapping };

// Appends it to its year's file (made with a header). False when it could not be written.
bool RecordSpell(const MonitorPaths& paths, SpellKind kind, const Spell& spell);
// The spells of these years' files, newest first, at most limit; damaged lines skipped, and
// added to damaged when given.
std::vector<Spell> ReadSpells(const MonitorPaths& paths, SpellKind kind,
                              const std::vector<std::string>& years, std::size_t limit,
                              DamagedFiles* damaged = nullptr);

inline bool RecordMaintenanceSpell(const MonitorPaths& paths, const Spell& spell) {
    return RecordSpell(paths, SpellKind::Maintenance, spell);
}
inline std::vector<Spell> ReadMaintenanceSpells(const MonitorPaths& paths,
                                                const std::vector<std::string>& years,
                                                std::size_t limit,
                                                DamagedFiles* damaged = nullptr) {
    return ReadSpells(paths, SpellKind::Maintenance, years, limit, damaged);
}

}  // namespace brenvolt
