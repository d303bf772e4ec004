// How the monitor runs: a process of the user who started it, or the Windows service that runs
// before anyone logs on. Said once for the settings, both programs, the report and the metrics.
#pragma once

namespace brenvolt {

enum class MonitorMode { Process, Service };

}  // namespace brenvolt
