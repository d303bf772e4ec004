/*
 * Runs one HTTP request at a time on a separate thread and keeps its answer until it is fetched.
 * The mutex guards the busy flag and the answer, which the caller and the thread share.
 */
#include "monitor/alerting/windows/heartbeat_sender_win32.h"

#include <windows.h>

#include <chrono>
#include <system_error>

namespace brenvolt {

HeartbeatSender::HeartbeatSender()
    : quit_(CreateEventA(nullptr, TRUE, FALSE, nullptr)), http_(quit_.get()) {}

HeartbeatSender::~HeartbeatSender() {
    // The event comes before the join, which would otherwise last as long as the request does.
    if (quit_) SetEvent(quit_.get());
    if (thread_.joinable()) thread_.join();
}

bool HeartbeatSender::start(const std::string& url, int timeoutSeconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (busy_) return false;
    // Joining under the lock cannot deadlock: the thread clears busy_ while holding the mutex and
    // never takes it again.
    if (thread_.joinable()) thread_.join();  // ended: busy_ is false
    busy_ = true;
    try {
        thread_ = std::thread([this, url, timeoutSeconds] {
            // As a robot's: a redirect is its answer, never followed elsewhere.
            HttpAnswer answer = http_.getOnly(url, timeoutSeconds);
            std::lock_guard<std::mutex> done(mutex_);
            answer_ = std::move(answer);
            busy_ = false;
            done_.notify_all();
        });
    } catch (const std::system_error&) {
        busy_ = false;  // no thread to spare: this heartbeat is skipped
        return false;
    }
    return true;
}

std::optional<HttpAnswer> HeartbeatSender::answer() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::optional<HttpAnswer> answer = std::move(answer_);
    // A moved-from optional still holds a value, so without the reset the next call would return
    // an emptied answer.
    answer_.reset();
    return answer;
}

void HeartbeatSender::wait(std::int64_t milliseconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return !busy_; });
}

}  // namespace brenvolt
