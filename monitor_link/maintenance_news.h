// What telling a running monitor of a changed maintenance order came to.
#pragma once

namespace brenvolt {

// NoMonitor: none runs; Taken: it was told, and takes the order now; AtNextCheck: its event is
// not there or not its own, so it takes the order at its next check.
enum class MaintenanceNews { NoMonitor, Taken, AtNextCheck };

}  // namespace brenvolt
