// --report: the report made now from the record, as the monitor makes it.
#pragma once

#include "control/service_manager.h"
#include "control/service_setup.h"

namespace brenvolt {

// 0 once written; ERROR_FILE_NOT_FOUND when nothing has been recorded yet.
SetupResult WriteReportNow(ServiceManager& manager);

}  // namespace brenvolt
