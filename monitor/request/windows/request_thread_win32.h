// The thread that performs one request after another, and the client's idle duty between them.
// When the one under way is abandoned it is retired: it ends once WinHTTP gives that request
// back, and a new one takes the next and the duty.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <memory>
#include <mutex>

#include "fetch_win32.h"
#include "monitor/request/windows/idle_duty.h"
#include "platform/unique_handle.h"

namespace brenvolt {

class RequestThread {
  public:
    RequestThread() = default;
    RequestThread(const RequestThread&) = delete;
    RequestThread& operator=(const RequestThread&) = delete;

    // nullptr when no thread can be started. duty: run between requests, unless retired.
    static std::shared_ptr<RequestThread> Start(std::shared_ptr<IdleDuty> duty = nullptr);

    void perform(std::shared_ptr<Fetch> fetch);
    // What it still does is no longer waited for: it runs at idle priority, so that a request
    // WinHTTP will not give back (headers without end, say) takes nothing from the server's work.
    void retire();
    bool ended();

  private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::shared_ptr<Fetch> next_;
    std::shared_ptr<IdleDuty> duty_;
    UniqueHandle handle_;
    bool retired_ = false;
    bool ended_ = false;
};

}  // namespace brenvolt
