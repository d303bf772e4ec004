// The monitor's clocks: the wall clock it records by, the steady one it measures with, and the
// waits between checks that a stop or a maintenance order cuts short.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/local_time.h"

namespace brenvolt {

class Clock {
  public:
    virtual ~Clock() = default;

    virtual Timestamp now() = 0;
    // The machine's time zone by its system name; empty when it cannot be told.
    virtual std::string zone() { return {}; }
    // Local time minus UTC at a moment in a zone by its system name; nothing when unknown.
    virtual std::optional<int> offsetInZone(const std::string& /*zone*/,
                                            std::int64_t /*utcSeconds*/) {
        return std::nullopt;
    }
    // A clock that only goes forward, in milliseconds: how long a check took.
    virtual std::int64_t steadyMilliseconds() = 0;
    // Waits up to milliseconds; true when the monitor was told to stop.
    virtual bool waitForStop(std::int64_t milliseconds) = 0;
    enum class Wake { TimeUp, Stop, MaintenanceOrdered };
    // The wait between checks: up to milliseconds, or until the monitor is told to stop or that
    // a maintenance order was written or removed.
    virtual Wake waitForNextCheck(std::int64_t milliseconds) {
        return waitForStop(milliseconds) ? Wake::Stop : Wake::TimeUp;
    }
};

}  // namespace brenvolt
