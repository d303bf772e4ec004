/*
 * Stamps each text with the local time for the monitoring log; events and action results also go
 * to the system's event log, without the stamp.
 */
#include "monitor/monitor_journal.h"

namespace brenvolt {

void MonitorJournal::log(const std::string& text) {
    log_.append(system_.now().local + " " + text);
}

void MonitorJournal::logEvent(EventSeverity severity, const std::string& text) {
    log(text);
    system_.writeEvent(severity, text);
}

void MonitorJournal::logAction(const std::string& action, const ActionResult& result) {
    logEvent(result.done ? EventSeverity::Warning : EventSeverity::Error,
             action + "：" + result.text);
}

}  // namespace brenvolt
