/*
 * Writes texts to the Windows event log under the service's name as source. The source handle is
 * opened once at construction, shared by every write and given back at destruction; when opening
 * it failed, the handle is null and both steps do nothing.
 */
#include "monitor/loop/windows/event_log.h"

#include "setup/service_definition.h"
#include "event_messages.h"
#include "platform/wide_text.h"

namespace brenvolt {

EventLog::EventLog() : source_(RegisterEventSourceW(nullptr, Wide(kServiceName).c_str())) {}

EventLog::~EventLog() {
    if (source_) DeregisterEventSource(source_);
}

void EventLog::write(EventSeverity severity, const std::string& text) {
    if (!source_) return;
    WORD type = EVENTLOG_INFORMATION_TYPE;
    DWORD message = MSG_MONITOR_INFORMATION;
    if (severity == EventSeverity::Warning) {
        type = EVENTLOG_WARNING_TYPE;
        message = MSG_MONITOR_WARNING;
    } else if (severity == EventSeverity::Error) {
        type = EVENTLOG_ERROR_TYPE;
        message = MSG_MONITOR_ERROR;
    }
    // Kept in a named variable because strings holds only a pointer into it, which must stay valid
    // until ReportEventW returns.
    const std::wstring wide = Wide(text);
    const wchar_t* strings[] = {wide.c_str()};
    ReportEventW(source_, type, 0, message, nullptr, 1, 0, strings, nullptr);
}

}  // namespace brenvolt
