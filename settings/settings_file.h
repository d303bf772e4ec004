// The settings file: one line per saved control, "kind`name`value" and CR LF, in the ANSI code
// page. Errors are thrown as SettingsError, and FileError for the file system; what() is the
// text to show.
#pragma once

#include <functional>
#include <string>
#include <vector>
#include <string_view>

#include "settings/paths.h"
#include "settings/settings_item.h"
#include "settings/settings_texts.h"

namespace brenvolt {

// Creates the settings folder when it does not exist, with the rules kSettingsFolderSddl gives
// (only administrators may change it); a failure is not reported.
void EnsureSettingsFolder(const std::string& folder = kSettingsFolder);

// Applies the lines of the file at path to the components, in file order. No file: nothing
// changes. A file that may not be read says that administrator rights are needed; a link in
// its place is not read. A line with fewer than three fields or a check box value that is no truth
// value stops the load there; the lines before it stay applied.
void LoadSettings(const std::string& path, SettingsItems components);

// The same for the file's bytes.
void LoadSettingsFromText(std::string_view bytes, SettingsItems components, char decimalSeparator);

// The file's bytes for the saved components, in creation order.
std::string FormatSettings(SettingsItems components);

// Whether the file at path would give the saved components other values than they hold now
// (the window's changes are not saved, say): false when it cannot be read, as nothing is known.
bool SettingsFileDiffers(const std::string& path, SettingsItems components);

// Replaces the file at path with the saved components. On failure the old file stays as it was.
// A folder that is a link is refused.
void WriteSettingsFile(const std::string& path, SettingsItems components);

// The components of each file: the advanced settings' to the second, every other to the first.
struct ItemsByFile {
    std::vector<SettingsItem*> first;
    std::vector<SettingsItem*> more;
};
ItemsByFile SplitByFile(SettingsItems components);

// Writes the saved components to the fixed settings file.
inline void SaveSettings(SettingsItems components) {
    WriteSettingsFile(kSettingsFile, components);
}

}  // namespace brenvolt
