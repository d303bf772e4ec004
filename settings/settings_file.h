// The settings file: one line per saved control, "kind`name`value" and CR LF, in the ANSI code
// page. Errors are thrown as SettingsError (FileError for the file system); what() is the text
// to show.
#pragma once

#include <functional>
#include <string>
#include <vector>
#include <string_view>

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

// Whether non-administrators could change the folder; rules that cannot be known or read count
// as yes.
bool OthersCanChangeFolder(const std::string& folder,
                           const std::vector<AccountSource>& administrators = {});

// Gives an existing settings folder that non-administrators could change the settings folder's
// rules (for administrators to call). True when it did; false when it was safe already, its
// rules cannot be known, or they could not be set.
bool TightenSettingsFolder(const std::string& folder = kSettingsFolder,
                           const std::vector<AccountSource>& administrators = {});

// Applies the lines of the file at path to the components, in file order. No file: nothing
// changes. A line with fewer than three fields or a check box value that is no truth value
// stops the load there; the lines before it stay applied.
void LoadSettings(const std::string& path, SettingsItems components);

// The same for the file's bytes.
void LoadSettingsFromText(std::string_view bytes, SettingsItems components, char decimalSeparator);

// The file's bytes for the saved components, in creation order.
std::string FormatSettings(SettingsItems components);

// Replaces the file at path with the saved components. On failure the old file stays as it was.
void WriteSettingsFile(const std::string& path, SettingsItems components);

// Writes the saved components to the fixed settings file.
inline void SaveSettings(SettingsItems components) {
    WriteSettingsFile(kSettingsFile, components);
}

}  // namespace brenvolt
