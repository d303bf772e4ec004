// Writes the metrics file as the monitor does after a check, N times, into the folder given:
// bench/monitor.sh measures the processor time that takes beside a check's.
//   metrics_bench.exe FOLDER\ N
#include <cstdlib>
#include <string>

#include "monitor/report/prometheus_metrics.h"
#include "record/monitor_paths.h"
#include "record/metrics_file.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const brenvolt::MonitorPaths paths = brenvolt::MonitorPaths::In(argv[1]);
    const long writes = std::atol(argv[2]);
    brenvolt::MonitorMetrics metrics;
    metrics.address = "http://127.0.0.1:8080/index.html";
    metrics.version = "6.0";
    metrics.startedUtc = 1797386410;
    metrics.intervalSeconds = 1;
    metrics.timeoutSeconds = 5;
    metrics.failureLimit = 3;
    metrics.availability = {{"24h", 0.9993}, {"7d", 0.9998}, {"30d", 0.99991}, {"365d", 0.999}};
    for (long i = 0; i < writes; ++i) {
        metrics.lastCheck = brenvolt::CheckFigures{1797386410 + i, true, 200, 12, 3, 41};
        ++metrics.checks[0];
        if (!brenvolt::WriteMetricsFile(paths, brenvolt::PrometheusText(metrics))) return 1;
    }
    return 0;
}
