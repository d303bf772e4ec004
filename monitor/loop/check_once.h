// One check on demand (--check-once): taken as the loop takes every check, then told line by
// line; nothing recorded, logged, counted toward an outage or acted on.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "monitor/check/check_verdict.h"
#include "monitor/settings/monitor_settings.h"
#include "monitor/ports/monitor_system.h"
#include "monitor/outage/outage_rules.h"
#include "monitor/diagnosis/second_look.h"
#include "record/monitor_paths.h"

namespace brenvolt {

inline constexpr int kCheckPassedExit = 0;
inline constexpr int kCheckFailedExit = 1;

// How long the processor is watched after a page that answered at once: the load figure needs
// a second to say anything, and a little more, for the tick count moves in steps (15.6 ms) and a
// wait may end a step early: with a second exactly the figure was now and then not measured.
inline constexpr std::int64_t kLoadSpanMilliseconds = 1100;

// What the check says: its result in the monitor's words, the answer, the redirects and the
// final address, the keyword, each rule that is set (the statuses that pass, the texts the page
// must not hold, the slow threshold with the record's median where it is a multiple of it), the
// authentication, the certificate's end, the loads beside their thresholds. A failing check's
// diagnosis follows them in CheckOnce.
std::vector<std::string> CheckLines(const SiteCheck& check, const MonitorSettings& settings,
                                    const PageRules& rules,
                                    std::optional<int> median = std::nullopt);

// What the running monitor holds of an outage that only it can know.
struct FlapState {
    bool flapping = false;
    bool actedWhileFlapping = false;
};

// What an outage that started now would do: the round's rule the loop follows, asked with the
// monitor's present state (the maintenance in force, the files' safety, the restart record,
// the witness's trust) and after the second look, as the loop would take it.
struct OutagePreview {
    RoundFacts facts;
    RoundPlan plan;
    std::vector<std::string> looked;  // what the second look asked, a line each
};
OutagePreview PreviewOutage(MonitorSystem& system, const MonitorPaths& paths,
                            const MonitorSettings& settings, const HttpAnswer& answer,
                            const FlapState& flaps = {});

// Takes the check and prints its lines; kCheckPassedExit when it passed, kCheckFailedExit when
// not, or when told to stop before it ended.
int CheckOnce(MonitorSystem& system, const MonitorPaths& paths, const MonitorSettings& settings,
              const std::function<void(const std::string&)>& print);

}  // namespace brenvolt
