/*
 * Hands the page to fs::ReplaceFileContents and turns a FileError into a false return value.
 */
#include "record/report_page.h"

#include "platform/file_system.h"

namespace brenvolt {

bool WriteReportPage(const MonitorPaths& paths, const std::string& page) {
    try {
        fs::ReplaceFileContents(paths.reportFile, page);
    } catch (const FileError&) {
        return false;
    }
    return true;
}

}  // namespace brenvolt
