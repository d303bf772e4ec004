// What the monitor tells the system beside its own log: entries for the event log, and the
// watch's news (monitoring began, a check ended, a part of a check begins).
#pragma once

#include <cstdint>
#include <string>

namespace brenvolt {

// How much an entry of the system's event log weighs.
enum class EventSeverity { Information, Warning, Error };

class Events {
  public:
    virtual ~Events() = default;

    // An entry for the system's event log, beside the monitoring log.
    virtual void writeEvent(EventSeverity /*severity*/, const std::string& /*text*/) {}
    // The settings were read and checked, and monitoring begins.
    virtual void announceStarted() {}
    // A check ended (or, the first time, monitoring began): unless the next one ends within
    // milliseconds, the monitor no longer checks and must end so that it is started again.
    virtual void checkEnded(std::int64_t /*nextWithinMilliseconds*/) {}
    // A part of a check begins (a request, judging a program, the report): the watch counts the
    // silence it allows from now on, so that a part that hangs is caught as soon after its start
    // as a check would be.
    virtual void partBegins() {}
};

}  // namespace brenvolt
