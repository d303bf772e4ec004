/*
 * Passes the monitor's messages to its own log and, for those that matter, to the system's event
 * log as well. Two sets of file names remember what was already said, so that a fault lasting over
 * many checks is told once.
 */
#include "monitor/journal/monitor_journal.h"

#include "monitor/words/monitor_texts.h"

namespace brenvolt {

void MonitorJournal::log(const std::string& text) {
    log_.append(clock_.now().local + " " + text);
}

void MonitorJournal::logEvent(EventSeverity severity, const std::string& text) {
    log(text);
    events_.writeEvent(severity, text);
}

void MonitorJournal::logAction(const std::string& action, const ActionResult& result) {
    logEvent(result.done ? EventSeverity::Warning : EventSeverity::Error,
             action + "：" + result.text);
}

void MonitorJournal::fileWritten(const std::string& path, bool written) {
    // A second failure in a row finds the path already in the set and says nothing. Success
    // removes it, so a later failure is told again.
    if (!written && unwritten_.insert(path).second) {
        logEvent(EventSeverity::Warning, texts::FileNotWritten(path));
    } else if (written && unwritten_.erase(path) > 0) {
        log(texts::FileWrittenAgain(path));
    }
}

void MonitorJournal::damagedRead(const DamagedFiles& files) {
    for (const DamagedFile& damaged : files) {
        if (firstDamaged(damaged.file)) {
            logEvent(EventSeverity::Warning,
                     damaged.keptWhole ? texts::WholeFileLinesDamaged(damaged.file, damaged.lines)
                                       : texts::RecordLinesDamaged(damaged.file, damaged.lines));
        }
    }
}

}  // namespace brenvolt
