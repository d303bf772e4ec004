// Work that the client's request thread does between requests, about every second while none is
// under way: the watch over the monitor's own loop, which must run on a thread other than the
// loop's and needs no thread of its own for it. Run by one thread at a time; once ended, never
// again, and end() waits for a run under way.
#pragma once

#include <functional>
#include <mutex>
#include <utility>

namespace brenvolt {

class IdleDuty {
  public:
    explicit IdleDuty(std::function<void()> work) : work_(std::move(work)) {}
    IdleDuty(const IdleDuty&) = delete;
    IdleDuty& operator=(const IdleDuty&) = delete;

    void run() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!ended_) work_();
    }
    void end() {
        std::lock_guard<std::mutex> lock(mutex_);
        ended_ = true;
    }

    // How often it runs while the thread waits for a request.
    static constexpr unsigned kEveryMilliseconds = 1000;

  private:
    std::mutex mutex_;
    std::function<void()> work_;
    bool ended_ = false;
};

}  // namespace brenvolt
