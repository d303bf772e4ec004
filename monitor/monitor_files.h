// The files the monitor writes beside the settings: its log, rotated at 10 MB, and the time of
// its last restart of the machine, which must outlive the restart.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace brenvolt {

struct MonitorPaths {
    std::string settingsFile;
    std::string logFile;
    std::string rotatedLogFile;
    std::string rebootRecord;

    // c:\qelconfig\brenvolt.txt, brenvoltlog.txt, brenvoltlog.1.txt, brenvolt-reboot.txt
    static MonitorPaths Fixed();
    // The same names in another folder (with its final separator).
    static MonitorPaths In(const std::string& folder);
};

inline constexpr std::uintmax_t kLogRotationBytes = 10u * 1024u * 1024u;

// Appends one line and CR LF; a log past kLogRotationBytes becomes the rotated log first.
// A failure to write is not reported: the log is the only place it could go.
void AppendLogLine(const MonitorPaths& paths, const std::string& line);

// What the settings file holds, in short: any change of its contents changes it, whatever its
// size and however soon after the last. Nothing when it is missing or cannot be read.
std::optional<std::string> SettingsFileFingerprint(const std::string& path);

std::optional<std::int64_t> ReadLastRestart(const MonitorPaths& paths);
// False when the time could not be written (and read back).
bool RecordRestart(const MonitorPaths& paths, std::int64_t utcSeconds);

}  // namespace brenvolt
