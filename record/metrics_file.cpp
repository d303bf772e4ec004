#include "record/metrics_file.h"

#include "platform/file_system.h"

namespace brenvolt {

bool WriteMetricsFile(const MonitorPaths& paths, const std::string& text) {
    try {
        fs::ReplaceFileContents(paths.metricsFile, text, fs::Durability::AtOnce);
    } catch (const FileError&) {
        return false;
    }
    return true;
}

}  // namespace brenvolt
