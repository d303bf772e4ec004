#include "platform/access_rules.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace brenvolt {
namespace {

constexpr std::uint32_t kGenericAll = 0x10000000;
constexpr std::uint32_t kGenericWrite = 0x40000000;
// Write or add a file, append or add a folder, delete what is inside, delete, change the
// rules, change the owner.
constexpr std::uint32_t kChangeRights = 0x2 | 0x4 | 0x40 | 0x10000 | 0x40000 | 0x80000;
// Delete what is inside, delete, change the rules, change the owner.
constexpr std::uint32_t kReplaceRights = 0x40 | 0x10000 | 0x40000 | 0x80000;
constexpr std::uint32_t kGenericRead = 0x80000000;
// Read what a file holds.
constexpr std::uint32_t kReadData = 0x1;

constexpr struct {
    std::string_view alias;
    std::string_view sid;
} kSidAliases[] = {
    {"SY", "S-1-5-18"},     {"BA", "S-1-5-32-544"}, {"AU", "S-1-5-11"},     {"WD", "S-1-1-0"},
    {"BU", "S-1-5-32-545"}, {"IU", "S-1-5-4"},      {"CO", "S-1-3-0"},      {"CG", "S-1-3-1"},
    {"OW", "S-1-3-4"},      {"LS", "S-1-5-19"},     {"NS", "S-1-5-20"},     {"BG", "S-1-5-32-546"},
    {"PU", "S-1-5-32-547"}, {"AN", "S-1-5-7"},      {"NU", "S-1-5-2"},      {"SU", "S-1-5-6"},
    {"RD", "S-1-5-32-555"}, {"RU", "S-1-5-32-554"}, {"NO", "S-1-5-32-556"}, {"AO", "S-1-5-32-548"},
    {"BO", "S-1-5-32-551"}, {"SO", "S-1-5-32-549"}, {"PO", "S-1-5-32-550"}, {"RE", "S-1-5-33"},
    {"PS", "S-1-5-10"},     {"AC", "S-1-15-2-1"},   {"ER", "S-1-5-32-573"}, {"RM", "S-1-5-32-580"},
};

// Aliases of accounts of this machine or its domain, whose SIDs depend on them: the local
// Administrator account counts as an administrator, the others not.
constexpr std::string_view kDomainAliases[] = {"LA", "LG", "DA", "DU", "DG", "DC",
                                               "DD", "EA", "SA", "CA", "RS", "PA"};
constexpr std::string_view kLocalAdministratorAlias = "LA";

// An ACE's flags, each of two letters.
constexpr std::string_view kEntryFlags[] = {"CI", "OI", "NP", "IO", "ID", "SA", "FA", "TP", "CR"};

constexpr struct {
    std::string_view code;
    std::uint32_t mask;
} kRightCodes[] = {
    {"GA", kGenericAll}, {"GX", 0x20000000}, {"GW", kGenericWrite}, {"GR", 0x80000000},
    {"SD", 0x10000},     {"RC", 0x20000},    {"WD", 0x40000},       {"WO", 0x80000},
    {"FA", 0x1F01FF},    {"FR", 0x120089},   {"FW", 0x120116},      {"FX", 0x1200A0},
    {"CC", 0x1},         {"DC", 0x2},        {"LC", 0x4},           {"SW", 0x8},
    {"RP", 0x10},        {"WP", 0x20},       {"DT", 0x40},          {"LO", 0x80},
    {"CR", 0x100},
};

constexpr std::string_view kTrustedInstaller =
    "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";

std::string SidOf(std::string_view text) {
    for (const auto& alias : kSidAliases) {
        if (text == alias.alias) return std::string(alias.sid);
    }
    return std::string(text);  // a SID, or an alias of kDomainAliases as it stands
}

bool KnownSid(std::string_view sid) {
    if (sid.starts_with("S-")) return true;
    return std::find(std::begin(kDomainAliases), std::end(kDomainAliases), sid) !=
           std::end(kDomainAliases);
}

// Reads the flags, two letters each, into the entry; false when one is not a flag.
bool ReadFlags(std::string_view flags, AccessEntry& entry) {
    if (flags.size() % 2 != 0) return false;
    for (std::size_t i = 0; i < flags.size(); i += 2) {
        const std::string_view flag = flags.substr(i, 2);
        if (std::find(std::begin(kEntryFlags), std::end(kEntryFlags), flag) ==
            std::end(kEntryFlags)) {
            return false;
        }
        entry.inheritOnly |= flag == "IO";
        entry.inheritedByFiles |= flag == "OI";
    }
    return true;
}

std::optional<std::uint32_t> RightsOf(std::string_view text) {
    if (text.starts_with("0x") || text.starts_with("0X")) {
        const std::string digits(text.substr(2));
        char* end = nullptr;
        const unsigned long value = std::strtoul(digits.c_str(), &end, 16);
        if (digits.empty() || *end != '\0') return std::nullopt;
        return static_cast<std::uint32_t>(value);
    }
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const std::string_view code = text.substr(i, 2);
        bool known = false;
        for (const auto& right : kRightCodes) {
            if (code == right.code) {
                mask |= right.mask;
                known = true;
                break;
            }
        }
        if (!known) return std::nullopt;
    }
    return mask;
}

// "(A;OICI;FA;;;SY)" without its parentheses.
std::optional<AccessEntry> EntryOf(std::string_view text) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(';', start);
        fields.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (fields.size() != 6) return std::nullopt;
    AccessEntry entry;
    if (fields[0] == "A") {
        entry.allow = true;
    } else if (fields[0] == "D") {
        entry.allow = false;
    } else {
        return std::nullopt;
    }
    const auto rights = RightsOf(fields[2]);
    if (!ReadFlags(fields[1], entry) || !rights || fields[5].empty()) return std::nullopt;
    entry.mask = *rights;
    entry.sid = SidOf(fields[5]);
    if (!KnownSid(entry.sid)) return std::nullopt;
    return entry;
}

// The rights of that set in a mask, generic rights as a file or folder maps them.
std::uint32_t RightsIn(std::uint32_t mask, std::uint32_t set) {
    if (mask & kGenericAll) return set;
    if (mask & kGenericWrite) mask |= 0x2 | 0x4;
    if (mask & kGenericRead) mask |= kReadData;
    return mask & set;
}

// Which entries count: those for the object itself, or those files created inside inherit.
enum class Holding { Itself, NewFiles };

bool OthersHold(const AccessRules& rules, const std::vector<std::string>& administrators,
                std::uint32_t set, Holding holding = Holding::Itself) {
    const auto counts = [holding](const AccessEntry& entry) {
        return holding == Holding::Itself ? !entry.inheritOnly : entry.inheritedByFiles;
    };
    const auto administrator = [&](std::string_view sid) {
        return IsAdministratorSid(sid) ||
               std::find(administrators.begin(), administrators.end(), sid) != administrators.end();
    };
    if (holding == Holding::Itself && !rules.owner.empty() && !administrator(rules.owner)) {
        return true;
    }
    if (!rules.hasDacl) return true;
    for (std::size_t i = 0; i < rules.entries.size(); ++i) {
        const AccessEntry& entry = rules.entries[i];
        // CREATOR OWNER and CREATOR GROUP stand for whoever creates something inside; OWNER
        // RIGHTS for the owner, judged above.
        if (!entry.allow || !counts(entry) || administrator(entry.sid) || entry.sid == "S-1-3-0" ||
            entry.sid == "S-1-3-1" || entry.sid == "S-1-3-4") {
            continue;
        }
        std::uint32_t rights = RightsIn(entry.mask, set);
        // An earlier deny entry for the same users, or for everybody, takes rights back.
        for (std::size_t j = 0; j < i; ++j) {
            const AccessEntry& deny = rules.entries[j];
            if (deny.allow || !counts(deny)) continue;
            // Everyone leaves out Anonymous Logon, as Windows counts it.
            const bool covers =
                deny.sid == entry.sid || (deny.sid == "S-1-1-0" && entry.sid != "S-1-5-7");
            if (covers) rights &= ~RightsIn(deny.mask, set);
        }
        if (rights != 0) return true;
    }
    return false;
}

}  // namespace

std::optional<AccessRules> ParseAccessRules(std::string_view sddl) {
    AccessRules rules;
    std::size_t at = 0;
    while (at < sddl.size()) {
        if (sddl.size() - at < 2 || sddl[at + 1] != ':') return std::nullopt;
        const char part = sddl[at];
        at += 2;
        std::size_t end = at;
        if (part == 'O' || part == 'G') {
            while (end < sddl.size() &&
                   !(end + 1 < sddl.size() && sddl[end + 1] == ':' &&
                     std::string_view("OGDS").find(sddl[end]) != std::string_view::npos)) {
                ++end;
            }
            if (part == 'O') rules.owner = SidOf(sddl.substr(at, end - at));
            at = end;
            continue;
        }
        if (part != 'D' && part != 'S') return std::nullopt;
        // Flags, then the entries in parentheses.
        while (end < sddl.size() && sddl[end] != '(' &&
               !(end + 1 < sddl.size() && sddl[end + 1] == ':')) {
            ++end;
        }
        const std::string_view flags = sddl.substr(at, end - at);
        if (part == 'D') rules.hasDacl = flags.find("NO_ACCESS_CONTROL") == std::string_view::npos;
        while (end < sddl.size() && sddl[end] == '(') {
            const std::size_t close = sddl.find(')', end);
            if (close == std::string_view::npos) return std::nullopt;
            if (part == 'D') {
                const auto entry = EntryOf(sddl.substr(end + 1, close - end - 1));
                if (!entry) return std::nullopt;
                rules.entries.push_back(*entry);
            }
            end = close + 1;
        }
        at = end;
    }
    return rules;
}

bool IsAdministratorSid(std::string_view sid) {
    return sid == "S-1-5-18" || sid == "S-1-5-32-544" || sid == kTrustedInstaller ||
           sid == kLocalAdministratorAlias;
}

bool NonAdministratorsCanChange(const AccessRules& rules,
                                const std::vector<std::string>& administrators) {
    return OthersHold(rules, administrators, kChangeRights);
}

bool NonAdministratorsCanReplaceWhatIsInside(const AccessRules& rules,
                                             const std::vector<std::string>& administrators) {
    return OthersHold(rules, administrators, kReplaceRights);
}

bool NonAdministratorsCanReadNewFiles(const AccessRules& rules,
                                      const std::vector<std::string>& administrators) {
    return OthersHold(rules, administrators, kReadData, Holding::NewFiles);
}

}  // namespace brenvolt
