// The whole machine as the monitor's loop holds it: each room is given only the ports it uses.
// The Windows side is windows_system.cpp; tests give a scripted one.
#pragma once

#include "monitor/ports/clock.h"
#include "monitor/ports/events.h"
#include "monitor/ports/machine.h"
#include "monitor/ports/places.h"
#include "monitor/request/web_requests.h"

namespace brenvolt {

class MonitorSystem : public Clock,
                      public WebRequests,
                      public Machine,
                      public Places,
                      public Events {
  public:
    // The port a room is given, by name.
    Clock& clock() { return *this; }
    WebRequests& web() { return *this; }
    Machine& machine() { return *this; }
    Places& places() { return *this; }
    Events& events() { return *this; }
    // The requests that tell (gateways and robots): a client of their own, so that the page's
    // requests given up on, still held by a server that drips, never keep a message from going.
    virtual WebRequests& alertWeb() { return *this; }
};

}  // namespace brenvolt
