#include "platform/folder_safety.h"

#include <optional>
#include <utility>

#include "platform/access_rules.h"
#include "platform/file_system.h"

namespace brenvolt {
namespace {

// Rules that cannot be known or read count as changeable by others. More administrators can
// only make fewer others: safe with some of them is safe, so the sources are asked one by one.
FolderSafety SafetyOf(const std::optional<std::string>& text, const FolderRules& wanted,
                      const std::vector<AccountSource>& administrators) {
    const std::optional<AccessRules> rules = text ? ParseAccessRules(*text) : std::nullopt;
    if (!rules) return FolderSafety::ChangeableByOthers;
    std::vector<std::string> accounts;
    const auto judged = [&] {
        if (NonAdministratorsCanChange(*rules, accounts)) return FolderSafety::ChangeableByOthers;
        if (wanted.filesPrivate && NonAdministratorsCanReadNewFiles(*rules, accounts)) {
            return FolderSafety::ReadableByOthers;
        }
        return FolderSafety::ForAdministrators;
    };
    FolderSafety safety = judged();
    for (const AccountSource& source : administrators) {
        if (safety == FolderSafety::ForAdministrators) break;
        for (std::string& account : source()) accounts.push_back(std::move(account));
        safety = judged();
    }
    return safety;
}

}  // namespace

FolderSafety JudgeFolder(const std::string& folder, const FolderRules& rules,
                         const std::vector<AccountSource>& administrators) {
    if (fs::IsLink(folder)) return FolderSafety::Link;
    if (!fs::DirectoryExists(folder)) return FolderSafety::Missing;
    return SafetyOf(fs::AccessRulesOf(folder), rules, administrators);
}

FolderSecured SecureFolder(const std::string& folder, const FolderRules& rules,
                           const std::vector<AccountSource>& administrators) {
    const FolderSafety before = JudgeFolder(folder, rules, administrators);
    if (before == FolderSafety::ForAdministrators || before == FolderSafety::Link ||
        before == FolderSafety::Missing) {
        return {before, before, false};
    }
    const bool tightened = fs::SetAccessRules(folder, rules.sddl);
    return {before, JudgeFolder(folder, rules, administrators), tightened};
}

}  // namespace brenvolt
