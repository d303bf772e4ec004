// The heartbeat's requests beside the checks: a thread and a WinHTTP client of their own, one
// request at a time, so that a heartbeat address that hangs never delays a check.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "monitor/request/web_requests.h"
#include "monitor/request/windows/http_client.h"
#include "platform/unique_handle.h"

namespace brenvolt {

class HeartbeatSender {
  public:
    HeartbeatSender();
    // Cancels the request under way, and waits for its thread to end.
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
    std::mutex mutex_;
    std::condition_variable done_;
    bool busy_ = false;
    std::optional<HttpAnswer> answer_;
    std::thread thread_;
};

}  // namespace brenvolt
