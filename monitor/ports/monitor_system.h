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
                      public Events {};

}  // namespace brenvolt
