// Fixed places of the settings folder, the settings file and the monitor's log.
#pragma once

namespace brenvolt {

inline constexpr const char* kSettingsFolder = "c:\\qelconfig\\";
inline constexpr const char* kSettingsFile = "c:\\qelconfig\\brenvolt.txt";
inline constexpr const char* kLogFile = "c:\\qelconfig\\brenvoltlog.txt";

}  // namespace brenvolt
