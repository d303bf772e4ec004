/*
 * Performs fetches one after another on a detached thread, and runs the idle duty between them
 * when it is due. Callers hand over work through perform() and end the thread with retire(); run()
 * picks both up under mutex_, with wake_ as the signal, but does the work itself outside the lock.
 */
#include "request_thread_win32.h"

#include <chrono>
#include <system_error>
#include <thread>

namespace brenvolt {

std::shared_ptr<RequestThread> RequestThread::Start(std::shared_ptr<IdleDuty> duty) {
    auto thread = std::make_shared<RequestThread>();
    thread->duty_ = std::move(duty);
    try {
        // The lambda's own shared_ptr keeps the object alive until run() returns, even if the
        // caller has dropped its pointer. duty_ is set before this line, so the new thread may
        // read it without the lock.
        std::thread([thread] { thread->run(); }).detach();
    } catch (const std::system_error&) {
        return nullptr;
    }
    return thread;
}

void RequestThread::perform(std::shared_ptr<Fetch> fetch) {
    std::lock_guard<std::mutex> lock(mutex_);
    // There is one slot, no queue: a fetch not yet picked up is replaced by this one.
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
        // GetCurrentThread() gives a pseudo handle that means whichever thread uses it, so
        // retire() needs this real one to reach the right thread.
        DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(),
                        handle_.receive(), THREAD_SET_INFORMATION, FALSE, 0);
    }
    // The duty is due every kEveryMilliseconds whether requests come or not: between two of
    // them, or after one that took longer.
    const auto every = std::chrono::milliseconds(IdleDuty::kEveryMilliseconds);
    auto dutyDue = std::chrono::steady_clock::now() + every;
    for (;;) {
        std::shared_ptr<Fetch> fetch;
        bool dutyNow = false;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            const auto woken = [this] { return next_ || retired_; };
            if (duty_) {
                wake_.wait_until(lock, dutyDue, woken);
            } else {
                wake_.wait(lock, woken);
            }
            // A fetch handed over before retirement is still performed first; the thread ends only
            // with the slot empty.
            if (!next_ && retired_) {
                ended_ = true;
                return;
            }
            // A retired thread leaves the duty to the one that took its place.
            dutyNow = duty_ && !retired_ && std::chrono::steady_clock::now() >= dutyDue;
            // When the duty goes first the fetch stays in next_, and the next wait returns at once
            // because of it.
            if (!dutyNow) fetch = std::move(next_);
        }
        if (dutyNow) {
            duty_->run();
            // Counted from the end of the duty, so a duty of 3 seconds is not followed by runs to
            // catch up.
            dutyDue = std::chrono::steady_clock::now() + every;
            continue;
        }
        if (fetch) fetch->perform();
    }
}

}  // namespace brenvolt
