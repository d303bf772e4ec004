/*
 * Judges whether non-administrators could change a program or what surrounds it. Each public check
 * builds a Judge, which first walks from the place up to the drive's root and then, for programs
 * and program folders, goes through what the folder holds. The first place that fails ends the
 * check and is returned. PlaceRules supplies access rules and listings, and a place it cannot read
 * or list counts as failed.
 */
#include "platform/program_reach.h"

#include <cctype>
#include <utility>

#include "platform/access_rules.h"
#include "platform/ascii_text.h"

namespace brenvolt {
namespace {

// The folder a path is in, without its last separator unless it is a drive's root; nothing
// when there is none, or when a step would not shorten it.
std::optional<std::string> FolderAbove(const std::string& path) {
    if (path.size() <= 1) return std::nullopt;
    // The search starts before the last character, so a final separator is not taken for the
    // parent's: "C:\tools\" gives "C:\", and "C:\" itself gives nothing.
    const std::size_t separator = path.find_last_of("\\/", path.size() - 2);
    if (separator == std::string::npos) return std::nullopt;
    std::string folder = path.substr(0, separator);
    if (separator > 0 && path[separator - 1] == ':') folder.push_back(path[separator]);
    if (folder.size() >= path.size()) return std::nullopt;
    return folder;
}

// Holds the administrator accounts, asked for once at construction, for all places judged in one
// check.
class Judge {
  public:
    explicit Judge(PlaceRules& places)
        : places_(places), administrators_(places.administrators()) {}

    // itself: anything that changes it; else only what could replace what is inside.
    bool changeable(const std::string& place, bool itself) {
        const std::optional<std::string> text = places_.accessRules(place);
        const std::optional<AccessRules> rules = text ? ParseAccessRules(*text) : std::nullopt;
        // Rules that were read but cannot be parsed count as changeable too.
        if (!rules) return true;
        return itself ? NonAdministratorsCanChange(*rules, administrators_)
                      : NonAdministratorsCanReplaceWhatIsInside(*rules, administrators_);
    }

    std::optional<UnsafePlace> placeAndFolders(const std::string& path) {
        if (changeable(path, true)) return UnsafePlace{path};
        const std::optional<std::string> own = FolderAbove(path);
        // A bare name has no folder to walk up from, so only the place itself was judged.
        if (!own) return std::nullopt;
        return folderAndAbove(*own);
    }

    // The folder in full, the folders above in what could replace it.
    std::optional<UnsafePlace> folderAndAbove(const std::string& own) {
        if (changeable(own, true)) return UnsafePlace{own};
        if (own.size() <= 3) return std::nullopt;  // "C:\" is the top
        for (std::optional<std::string> folder = FolderAbove(own); folder;
             folder = FolderAbove(*folder)) {
            if (changeable(*folder, false)) return UnsafePlace{*folder};
            // The root has been judged by now; the loop stops only after it.
            if (folder->size() <= 3) break;
        }
        return std::nullopt;
    }

    // The folder's files, and with below its folders and all they hold.
    std::optional<UnsafePlace> contents(const std::string& top, bool below) {
        // Folders still to be listed are kept in a list instead of by recursion. The top folder
        // itself is not judged here: callers do that first.
        std::vector<std::string> folders{top};
        std::size_t judged = 0;
        while (!folders.empty()) {
            const std::string folder = std::move(folders.back());
            folders.pop_back();
            const auto entries = places_.entries(folder);
            if (!entries) return UnsafePlace{folder};
            for (const FolderEntry& entry : *entries) {
                // The count runs across all folders together: the 20000th entry is still judged,
                // the 20001st gives up and names the top folder.
                if (++judged > kMaxJudgedEntries) return UnsafePlace{top, true};
                // Without below, a folder counts toward the limit but is not judged.
                if (entry.folder && !below) continue;
                // The link test comes first, so a link is reported without its rules being read
                // and is never queued for listing.
                if (entry.link || changeable(entry.path, true)) return UnsafePlace{entry.path};
                if (entry.folder) folders.push_back(entry.path);
            }
        }
        return std::nullopt;
    }

  private:
    PlaceRules& places_;
    std::vector<std::string> administrators_;
};

}  // namespace

std::optional<UnsafePlace> FileReachableByOthers(const std::string& path, PlaceRules& places) {
    Judge judge(places);
    return judge.placeAndFolders(path);
}

std::optional<UnsafePlace> ProgramReachableByOthers(const std::string& programPath,
                                                    PlaceRules& places) {
    Judge judge(places);
    // The walk upward comes before the contents, as it needs far fewer places than a full folder
    // may hold.
    if (auto unsafe = judge.placeAndFolders(programPath)) return unsafe;
    const std::optional<std::string> own = FolderAbove(programPath);
    if (!own) return std::nullopt;
    // Only a batch file has the folders below judged as well.
    return judge.contents(*own, IsBatchFile(programPath));
}

std::optional<UnsafePlace> ProgramFolderReachableByOthers(const std::string& folder,
                                                          PlaceRules& places) {
    Judge judge(places);
    if (auto unsafe = judge.folderAndAbove(folder)) return unsafe;
    return judge.contents(folder, false);
}

bool IsFullDrivePath(const std::string& path) {
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    // The length is tested first, which makes the three indexes valid; "C:\" alone is refused,
    // "C:\a" passes.
    return path.size() > 3 && letter(path[0]) && path[1] == ':' && path[2] == '\\';
}

bool IsBatchFile(const std::string& path) {
    // A path shorter than 4 characters is taken whole, since size() - 4 would wrap around.
    // "run.CMD" is compared as ".cmd".
    const std::string ending = LowercaseAscii(path.substr(path.size() < 4 ? 0 : path.size() - 4));
    return ending == ".bat" || ending == ".cmd";
}

}  // namespace brenvolt
