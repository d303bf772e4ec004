// Whether a folder is for administrators only, judged from its own rules (never through a
// link), and giving it the rules it should have.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace brenvolt {

// Sources of the accounts that count as administrators besides the built-in ones, cheapest
// first: each is asked only when those before it do not settle the question (asking may be
// slow).
using AccountSource = std::function<std::vector<std::string>()>;

// The rules a folder of the product is given, and whether what is inside is for
// administrators' eyes only.
struct FolderRules {
    const char* sddl;
    bool filesPrivate;
};

enum class FolderSafety {
    ForAdministrators,   // only administrators may change it, or read what is private inside
    ReadableByOthers,    // others change nothing, but may read what is made inside
    ChangeableByOthers,  // others could change it, or its rules cannot be known
    Link,                // a link or junction: it leads elsewhere
    Missing,
};

// How safe the folder is, judged from the folder itself, never through a link.
FolderSafety JudgeFolder(const std::string& folder, const FolderRules& rules,
                         const std::vector<AccountSource>& administrators = {});

struct FolderSecured {
    FolderSafety before;
    FolderSafety now;
    bool tightened;  // it was given the rules
};

// For administrators to call: gives a folder that is not for administrators only the rules,
// never through a link, and judges it again.
FolderSecured SecureFolder(const std::string& folder, const FolderRules& rules,
                           const std::vector<AccountSource>& administrators = {});

}  // namespace brenvolt
