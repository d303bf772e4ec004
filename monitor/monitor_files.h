// The files the monitor writes beside the settings: its log, rotated at 10 MB, and the time of
// its last restart of the machine, which must outlive the restart.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>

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

// Appends lines, each ending in CR LF; a log past kLogRotationBytes becomes the rotated log
// first. False when they could not be written.
bool AppendLogLine(const MonitorPaths& paths, const std::string& line);

inline constexpr std::size_t kMaxWaitingLogLines = 1000;

// The monitor's log, which loses no line when the file cannot be written for a while (another
// program holding it without sharing, say): lines wait, up to kMaxWaitingLogLines, and are
// written before the next one; past the bound one line says how many were lost.
class MonitorLog {
  public:
    explicit MonitorLog(MonitorPaths paths) : paths_(std::move(paths)) {}
    ~MonitorLog() { flush(); }
    MonitorLog(const MonitorLog&) = delete;
    MonitorLog& operator=(const MonitorLog&) = delete;

    void append(const std::string& line);
    // Writes the waiting lines; true when none wait any more.
    bool flush();
    std::size_t waiting() const { return waiting_.size(); }

  private:
    MonitorPaths paths_;
    std::deque<std::string> waiting_;
    std::size_t dropped_ = 0;
};

// What the settings file holds, in short: any change of its contents changes it, whatever its
// size and however soon after the last. Nothing when it is missing or cannot be read.
std::optional<std::string> SettingsFileFingerprint(const std::string& path);

std::optional<std::int64_t> ReadLastRestart(const MonitorPaths& paths);
// False when the time could not be written (and read back).
bool RecordRestart(const MonitorPaths& paths, std::int64_t utcSeconds);

}  // namespace brenvolt
