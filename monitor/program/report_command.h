// --report: the report made now from the record, as the monitor makes it.
#pragma once

#include "setup/service_manager.h"
#include "setup/service_setup.h"

namespace brenvolt {

// 0 once written; ERROR_FILE_NOT_FOUND when nothing has been recorded yet.
SetupResult WriteReportNow(ServiceManager& manager);

}  // namespace brenvolt
