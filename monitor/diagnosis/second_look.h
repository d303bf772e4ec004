// A second look before the program or the restart runs for a page the monitor could not reach:
// whether the way to the site is at fault, not the site. The site's own binding, asked from this
// machine, says whether the site runs; the witness says whether the network does; and a name
// that does not resolve is never mended by restarting the server.
#pragma once

#include <string>
#include <vector>

#include "monitor/settings/monitor_settings.h"
#include "monitor/ports/events.h"
#include "monitor/ports/machine.h"
#include "monitor/request/web_requests.h"

namespace brenvolt {

// What the second look holds back, and why, in the words of the log and the message.
struct HeldBack {
    bool program = false;
    bool restart = false;
    std::string why;
    std::vector<std::string> looked;  // what was asked and what it answered, a line each

    bool any() const { return program || restart; }
};

// A failure to reach the page at all: no name, no connection, no answer. An HTTP status, a
// missing keyword or a certificate is the site's own answer.
bool IsReachFailure(RequestFailure failure);

// What it holds back of the actions chosen, in words ("…，未执行：运行指定程序"; would:
// "…，不会执行： …", as --check-once says it); empty when it holds back none of them.
std::string HeldBackWords(const HeldBack& held, const MonitorSettings& settings, bool would);

// witnessTrusted: the witness may be asked (its setting is out of others' reach).
HeldBack LookAgain(WebRequests& web, Machine& machine, Events& events,
                   const MonitorSettings& settings, const HttpAnswer& page, bool witnessTrusted);

}  // namespace brenvolt
