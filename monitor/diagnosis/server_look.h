// The look at the server when the site fails: an outage's start, each reminder, a failing check
// on demand. Within the page's time-out and kMaxLookMilliseconds, the stall watch told of it.
#pragma once

#include "monitor/settings/monitor_settings.h"
#include "monitor/ports/events.h"
#include "monitor/ports/machine.h"
#include "monitor/diagnosis/server_diagnosis.h"

namespace brenvolt {

Diagnosis LookAtServer(Machine& machine, Events& events, const MonitorSettings& settings);

// The alert for a plain gateway with the diagnosis's clause, and for a robot with every
// finding on a line of its own.
std::string BriefWithDiagnosis(const std::string& message, const Diagnosis& diagnosis);
std::string FullWithDiagnosis(const std::string& message, const Diagnosis& diagnosis);

}  // namespace brenvolt
