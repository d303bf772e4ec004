// What the monitor says: lines in its log, and those that matter in the system's event log too.
#pragma once

#include <set>
#include <string>

#include "monitor/journal/monitor_log.h"
#include "monitor/ports/clock.h"
#include "monitor/ports/events.h"
#include "monitor/ports/machine.h"
#include "record/csv.h"

namespace brenvolt {

class MonitorJournal {
  public:
    MonitorJournal(Clock& clock, Events& events, MonitorLog& log)
        : clock_(clock), events_(events), log_(log) {}

    // A line in the log, after the local time.
    void log(const std::string& text);
    // The same line in the log and in the event log.
    void logEvent(EventSeverity severity, const std::string& text);
    // "运行指定程序 …：已启动": a warning when it was done, an error when not.
    void logAction(const std::string& action, const ActionResult& result);
    // Writes the lines that waited for the file.
    void flush() { log_.flush(); }
    // What became of writing a file the monitor keeps whole (the outage, the report, the
    // certificate's end): that it could not be written is said once in both logs, and once
    // that it could be again.
    void fileWritten(const std::string& path, bool written);
    // Files of the record read as far as they were right: each said once in both logs.
    void damagedRead(const DamagedFiles& files);
    // True the first time a file is found damaged, for words of the caller's own.
    bool firstDamaged(const std::string& file) { return saidDamaged_.insert(file).second; }

  private:
    Clock& clock_;
    Events& events_;
    MonitorLog& log_;
    std::set<std::string> unwritten_;
    std::set<std::string> saidDamaged_;
};

}  // namespace brenvolt
