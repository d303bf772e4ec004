// Fixed places of the settings folder, the settings file, the monitor's log and its report.
#pragma once

namespace brenvolt {

inline constexpr const char* kSettingsFolder = "c:\\qelconfig\\";
inline constexpr const char* kSettingsFile = "c:\\qelconfig\\brenvolt.txt";
inline constexpr const char* kLogFile = "c:\\qelconfig\\brenvoltlog.txt";
// The monitor's report of the site, which the console opens.
inline constexpr const char* kReportFile = "c:\\qelconfig\\brenvoltreport.html";

}  // namespace brenvolt
