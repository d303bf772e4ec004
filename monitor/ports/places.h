// Who may change the files and folders that decide what the monitor runs: their owners and
// rules, what a folder holds, and whether the monitor itself runs with administrator rights.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/program_reach.h"

namespace brenvolt {

class Places {
  public:
    virtual ~Places() = default;

    // Whether the monitor runs with administrator rights (elevated, or as the service): then
    // what it runs and trusts must be out of non-administrators' reach.
    virtual bool runsAsAdministrator() { return false; }
    // The owner and DACL of a file or folder as SDDL text; nothing when they cannot be read.
    virtual std::optional<std::string> accessRules(const std::string& /*path*/) {
        return std::nullopt;
    }
    // What a folder holds; nothing when it cannot be listed.
    virtual std::optional<std::vector<FolderEntry>> folderEntries(const std::string& /*folder*/) {
        return std::vector<FolderEntry>{};
    }
    // Accounts that count as administrators besides SYSTEM and the Administrators group: the
    // group's members.
    virtual std::vector<std::string> administratorAccounts() { return {}; }
};

}  // namespace brenvolt
