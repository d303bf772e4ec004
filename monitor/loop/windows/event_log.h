// The service's entries in the Application event log, under its own source.
#pragma once

#include <windows.h>

#include <string>

#include "monitor/ports/monitor_system.h"

namespace brenvolt {

class EventLog {
  public:
    EventLog();
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    // An ANSI text; nothing happens when the source cannot be opened.
    void write(EventSeverity severity, const std::string& text);

  private:
    HANDLE source_;
};

}  // namespace brenvolt
