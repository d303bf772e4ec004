// The settings file: one line per saved control, "kind`name`value" and CR LF, in the ANSI code
// page. Errors are thrown as SettingsError (FileError for the file system); what() is the text
// to show.
#pragma once

#include <functional>
#include <string>
#include <vector>
#include <string_view>

#include "settings/access_rules.h"
#include "settings/settings_item.h"
#include "settings/settings_texts.h"
#include "settings/paths.h"

namespace brenvolt {

// Creates the settings folder when it does not exist, with the rules kSettingsFolderSddl gives
// (only administrators may change it); a failure is not reported.
void EnsureSettingsFolder(const std::string& folder = kSettingsFolder);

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
inline constexpr FolderRules kSettingsFolderRules{kSettingsFolderSddl, true};
inline constexpr FolderRules kProgramFolderRules{kProgramFolderSddl, false};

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

// Applies the lines of the file at path to the components, in file order. No file: nothing
// changes. A file that may not be read says that administrator rights are needed; a link in
// its place is not read. A line with fewer than three fields or a check box value that is no truth value
// stops the load there; the lines before it stay applied.
void LoadSettings(const std::string& path, SettingsItems components);

// The same for the file's bytes.
void LoadSettingsFromText(std::string_view bytes, SettingsItems components, char decimalSeparator);

// The file's bytes for the saved components, in creation order.
std::string FormatSettings(SettingsItems components);

// Replaces the file at path with the saved components. On failure the old file stays as it was.
// A folder that is a link is refused.
void WriteSettingsFile(const std::string& path, SettingsItems components);

// Writes the saved components to the fixed settings file.
inline void SaveSettings(SettingsItems components) {
    WriteSettingsFile(kSettingsFile, components);
}

}  // namespace brenvolt
