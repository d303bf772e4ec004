/*
 * Runs the look at the server within a time limit and adds its outcome to an alert, as a clause or
 * as a list of findings.
 */
#include "monitor/diagnosis/server_look.h"

#include <algorithm>

#include "monitor/words/monitor_texts.h"
#include "monitor/request/web_address.h"

namespace brenvolt {

Diagnosis LookAtServer(Machine& machine, Events& events, const MonitorSettings& settings) {
    events.partBegins();
    // A time-out of 3 s allows 3000 ms, one of 30 s is capped at 5000. Widening before the
    // multiplication keeps it from overflowing an int.
    const std::int64_t within =
        std::min<std::int64_t>(std::int64_t{settings.timeoutSeconds} * 1000, kMaxLookMilliseconds);
    return Diagnose(
        machine.lookAtServer(HostAndPortOf(settings.url), settings.programPath, within));
}

std::string BriefWithDiagnosis(const std::string& message, const Diagnosis& diagnosis) {
    return diagnosis.clause.empty() ? message : message + "；" + diagnosis.clause;
}

std::string FullWithDiagnosis(const std::string& message, const Diagnosis& diagnosis) {
    if (diagnosis.empty()) return message;
    std::string text = message + "\n" + texts::kDiagnosisHeading;
    for (const std::string& finding : diagnosis.findings) text += "\n" + finding;
    return text;
}

}  // namespace brenvolt
