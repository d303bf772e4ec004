// The heartbeat: the monitor tells an address outside how the site and the monitor are, so that
// a dead man's switch hears when pings stop and a push monitor hears up and down. At the
// monitor's start and stop, at once when an outage starts or ends, and otherwise after a check at
// most once a minute. An address without {status} is asked only while the site is up. The
// request runs beside the checks and never delays one; a heartbeat that fails is said once, and
// once when it works again, and never counts as a failure of the site. A change of state while
// an earlier beat is under way waits for it: sent in order as soon as that one ended.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "monitor/journal/monitor_journal.h"
#include "monitor/ports/monitor_system.h"

namespace brenvolt {

inline constexpr std::int64_t kHeartbeatEveryMilliseconds = 60 * 1000;
inline constexpr int kHeartbeatTimeoutSeconds = 10;
// At the stop the monitor waits this long for its last heartbeat: within what a service's stop
// is given.
inline constexpr std::int64_t kHeartbeatStopWaitMilliseconds = 2000;

struct HeartbeatFields {
    bool down = false;         // {status}: "down" while an outage is on, else "up"
    std::string message;       // {msg}, UTF-8: the last thing the monitor said of the site
    int pingMilliseconds = 0;  // {ping}: the last check's time
};

// {status}, {msg}, {ping} filled in, percent-encoded where they are text.
std::string FillHeartbeatAddress(std::string_view address, const HeartbeatFields& fields);

// What a heartbeat answered: taken when it answered 2xx; a redirect, not followed, is not.
bool HeartbeatTaken(const HttpAnswer& answer);
// Its answer in words: "HTTP 200", or why there was none.
std::string HeartbeatAnswerText(const HttpAnswer& answer);

class Heartbeat {
  public:
    enum class Occasion { Start, Stop, OutageStarted, OutageEnded, Check };

    Heartbeat(Clock& clock, WebRequests& web, MonitorJournal& journal)
        : clock_(clock), web_(web), journal_(journal) {}

    // Sends the heartbeat to heartbeatUrl (none: no heartbeat) when the occasion calls for one;
    // first says what the last answered.
    void beat(const std::string& heartbeatUrl, Occasion occasion, const HeartbeatFields& fields);
    // What the last one answered, said once when it failed and once when it worked again.
    void takeAnswer();

  private:
    Clock& clock_;
    WebRequests& web_;
    MonitorJournal& journal_;
    // Starts the address's beat, or keeps it to go once the one under way ended; false: kept.
    bool send(const std::string& address, bool change);
    // Beats of changes that waited for the one under way, the oldest first: at most one of
    // each state, the earlier of the same state given up for the later.
    void sendWaiting();

    std::optional<std::int64_t> lastSteady_;  // when the last one was sent
    struct Waiting {
        std::string address;
        bool down = false;
    };
    std::deque<Waiting> waiting_;
    std::string host_;  // of the address last asked, for the log
    bool failing_ = false;
};

}  // namespace brenvolt
