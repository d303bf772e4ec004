// One check on demand (--check-once): taken as the loop takes every check, then told line by
// line; nothing recorded, logged, counted toward an outage or acted on.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "monitor/check_verdict.h"
#include "monitor/monitor_settings.h"
#include "monitor/monitor_system.h"
#include "monitor/second_look.h"

namespace brenvolt {

inline constexpr int kCheckPassedExit = 0;
inline constexpr int kCheckFailedExit = 1;

// How long the processor is watched after a page that answered at once: the load figure needs
// time to say anything.
inline constexpr std::int64_t kLoadSpanMilliseconds = 1000;

// What the check says: its result in the monitor's words, the answer, the redirects and the
// final address, the keyword, the certificate's end, the loads beside their thresholds. A
// failing check's diagnosis follows them in CheckOnce.
std::vector<std::string> CheckLines(const SiteCheck& check, const MonitorSettings& settings,
                                    const std::string& utf8Keyword);

// What an outage that started now would do, after the second look: "故障成立时将：…".
std::string WouldAct(const MonitorSettings& settings, const HeldBack& held);

// Takes the check and prints its lines; kCheckPassedExit when it passed, kCheckFailedExit when
// not, or when told to stop before it ended.
int CheckOnce(MonitorSystem& system, const MonitorSettings& settings,
              const std::function<void(const std::string&)>& print);

}  // namespace brenvolt
