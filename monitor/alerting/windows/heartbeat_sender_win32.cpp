#include "monitor/alerting/windows/heartbeat_sender_win32.h"

#include <windows.h>

namespace brenvolt {

HeartbeatSender::HeartbeatSender()
    : quit_(CreateEventA(nullptr, TRUE, FALSE, nullptr)), http_(quit_.get()) {}

HeartbeatSender::~HeartbeatSender() {
    if (quit_) SetEvent(quit_.get());
}

bool HeartbeatSender::start(const std::string& url, int timeoutSeconds) {
    // As a robot's: a redirect is its answer, never followed elsewhere.
    return http_.beginGetOnly(url, timeoutSeconds);
}

std::optional<HttpAnswer> HeartbeatSender::answer() {
    return http_.begunAnswer();
}

void HeartbeatSender::wait(std::int64_t milliseconds) {
    http_.waitForBegun(milliseconds);
}

}  // namespace brenvolt
