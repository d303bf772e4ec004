// The fixed places of the settings: the folder and the file, and the folder's rules.
#pragma once

#include "platform/folder_safety.h"

namespace brenvolt {

inline constexpr const char* kSettingsFolder = "c:\\qelconfig\\";
inline constexpr const char* kSettingsFile = "c:\\qelconfig\\brenvolt.txt";
// The advanced settings, in the same line format; none: their defaults.
inline constexpr const char* kMoreSettingsFile = "c:\\qelconfig\\brenvoltmore.txt";

// SYSTEM and Administrators full control, inherited by all inside; signed-in users may list the
// folder but read nothing in it (the settings may hold passwords); nothing inherited from
// above; owner Administrators.
inline constexpr char kSettingsFolderSddl[] =
    "O:BAD:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;;0x1200a9;;;AU)";
inline constexpr FolderRules kSettingsFolderRules{kSettingsFolderSddl, true};

}  // namespace brenvolt
