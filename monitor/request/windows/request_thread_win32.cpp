/*
 * Performs requests on a detached thread whose lambda holds a shared_ptr to its own object, so the
 * object outlives a client that lets go of it. One mutex guards the request handed over and the
 * retired and ended flags; the condition variable wakes the loop for a request or for retirement.
 */
#include "request_thread_win32.h"

#include <system_error>
#include <thread>

namespace brenvolt {

std::shared_ptr<RequestThread> RequestThread::Start() {
    auto thread = std::make_shared<RequestThread>();
    try {
        std::thread([thread] { thread->run(); }).detach();
    } catch (const std::system_error&) {
        return nullptr;
    }
    return thread;
}

void RequestThread::perform(std::shared_ptr<Fetch> fetch) {
    std::lock_guard<std::mutex> lock(mutex_);
    next_ = std::move(fetch);
    wake_.notify_one();
}

void RequestThread::retire() {
    std::lock_guard<std::mutex> lock(mutex_);
    retired_ = true;
    if (handle_) SetThreadPriority(handle_.get(), THREAD_PRIORITY_IDLE);
    wake_.notify_one();
}

bool RequestThread::ended() {
    std::lock_guard<std::mutex> lock(mutex_);
    return ended_;
}

void RequestThread::run() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(),
                        handle_.receive(), THREAD_SET_INFORMATION, FALSE, 0);
    }
    for (;;) {
        std::shared_ptr<Fetch> fetch;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return next_ || retired_; });
            // A request handed over before retirement is still performed, since next_ decides here
            // and not retired_.
            if (!next_) {
                ended_ = true;
                return;
            }
            fetch = std::move(next_);
        }
        // The lock is released by now, so retire and ended do not block while a request is under
        // way.
        fetch->perform();
    }
}

}  // namespace brenvolt
