/*
 * Makes the report page on demand: it finds out how the monitor runs, adds what the saved settings
 * offer, reads the record and writes the page. Settings that cannot be read do not stop it; the
 * address and thresholds then keep their defaults.
 */
#include "monitor/program/report_command.h"

#include <windows.h>

#include "monitor_link/named_objects.h"
#include "monitor/settings/monitor_settings.h"
#include "monitor/words/monitor_texts.h"
#include "monitor/report/report_input.h"
#include "monitor/report/site_report.h"
#include "monitor/request/web_address.h"
#include "platform/local_time.h"
#include "platform/wide_text.h"
#include "record/check_record.h"
#include "record/monitor_paths.h"
#include "record/report_page.h"

namespace brenvolt {
SetupResult WriteReportNow(ServiceManager& manager) {
    const MonitorPaths paths = MonitorPaths::Fixed();
    if (!CheckRecord(paths.folder).holdsAnyDay())
        return {ERROR_FILE_NOT_FOUND, texts::kNothingRecorded};
    ReportContext context;
    // The service is asked about first, because the second question does not tell which kind of
    // monitor runs. When neither runs, the mode keeps its default.
    if (ServiceRuns(manager, manager.query(kServiceName))) {
        context.mode = MonitorMode::Service;
    } else if (IsMonitorRunning()) {
        context.mode = MonitorMode::Process;
    }
    const SettingsReading reading = ReadMonitorSettings(paths.settingsFile);
    if (reading.settings) {
        context.address = WithoutCredentials(reading.settings->url);
        context.cpuThreshold = reading.settings->cpuThreshold;
        context.memoryThreshold = reading.settings->memoryThreshold;
    }
    const Timestamp now = TimestampNow();
    // The text goes through wide characters so that the page is written as UTF-8.
    const std::string page =
        Narrow(Wide(MakeReport(ReadReportInput(paths, context, now))), CP_UTF8);
    if (!WriteReportPage(paths, page)) {
        // 0 would read as success, so a failure that left no system error is returned as
        // ERROR_WRITE_FAULT.
        return {static_cast<int>(GetLastError() ? GetLastError() : ERROR_WRITE_FAULT),
                texts::ReportNotWritten(paths.reportFile)};
    }
    return {0, texts::ReportWritten(paths.reportFile)};
}

}  // namespace brenvolt
