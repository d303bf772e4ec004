// The time as the monitor's log writes it: "2026-12-16 10:00:00 +08:00", local with its offset.
#pragma once

#include "monitor/monitor_system.h"

namespace brenvolt {

Timestamp TimestampNow();

}  // namespace brenvolt
