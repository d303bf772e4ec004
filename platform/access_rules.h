// Who may change a file or folder, judged from its security descriptor in SDDL text (as
// ConvertSecurityDescriptorToStringSecurityDescriptor gives it): the owner and the DACL.
// Plain text in and a verdict out, so that it is judged the same on any system.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brenvolt {

struct AccessEntry {
    bool allow = true;
    std::string sid;  // "S-1-5-18"; an alias the parser does not know stays as it is
    std::uint32_t mask = 0;
    bool inheritOnly = false;       // for what is created inside, not for this object
    bool inheritedByFiles = false;  // files created inside get it
};

struct AccessRules {
    std::string owner;     // empty when the text has none
    bool hasDacl = false;  // no DACL at all lets everybody do anything
    std::vector<AccessEntry> entries;
};

// Nothing when the text is not a descriptor this parser reads.
std::optional<AccessRules> ParseAccessRules(std::string_view sddl);

// SYSTEM, the Administrators group and TrustedInstaller.
bool IsAdministratorSid(std::string_view sid);

// Whether anybody but SYSTEM, the Administrators, TrustedInstaller and the accounts in
// administrators (the members of the Administrators group, say) may write, append, delete, or
// change the rules or the owner: through an allow entry that no earlier deny entry takes back,
// or because such a user owns it.
bool NonAdministratorsCanChange(const AccessRules& rules,
                                const std::vector<std::string>& administrators = {});

// The same for a folder above a file, in what lets one put another file in its place: delete
// or rename what is inside, delete or rename the folder, change its rules or owner. (Making a
// new folder beside the existing ones, as every user may at the root of C:, replaces nothing.)
bool NonAdministratorsCanReplaceWhatIsInside(const AccessRules& rules,
                                             const std::vector<std::string>& administrators = {});

// Whether anybody but the administrators may read the files that are created inside a folder
// with these rules: through an entry that they inherit.
bool NonAdministratorsCanReadNewFiles(const AccessRules& rules,
                                      const std::vector<std::string>& administrators = {});

}  // namespace brenvolt
