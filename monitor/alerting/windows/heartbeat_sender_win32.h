// The heartbeat's requests beside the checks: a WinHTTP client of their own, one request at a
// time begun on that client's request thread and never waited for by the loop, so that a
// heartbeat address that hangs never delays a check.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "monitor/request/web_requests.h"
#include "monitor/request/windows/http_client.h"
#include "platform/unique_handle.h"

namespace brenvolt {

class HeartbeatSender {
  public:
    HeartbeatSender();
    // Cancels the request under way.
    ~HeartbeatSender();
    HeartbeatSender(const HeartbeatSender&) = delete;
    HeartbeatSender& operator=(const HeartbeatSender&) = delete;

    // False while one is under way.
    bool start(const std::string& url, int timeoutSeconds);
    // The last one's answer, once it came; given once.
    std::optional<HttpAnswer> answer();
    void wait(std::int64_t milliseconds);

  private:
    // Not the monitor's stop: the heartbeat of the stop itself must still go. This one is set
    // at the end, after the monitor waited for that heartbeat as long as a stop allows.
    UniqueHandle quit_;
    HttpClient http_;
};

}  // namespace brenvolt
