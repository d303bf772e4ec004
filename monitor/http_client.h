// The monitor's page requests over WinHTTP. Each request runs on a thread of its own while the
// caller waits for it or for the stop event; a stop cancels the request under way at once,
// without waiting for the server or for WinHTTP's own time-outs.
#pragma once

#include <windows.h>

#include <string>

#include "monitor/monitor_system.h"

namespace brenvolt {

class HttpClient {
  public:
    // stop: once set, the request under way and every later one is cancelled.
    explicit HttpClient(HANDLE stop) : stop_(stop) {}

    // GET with redirects followed, each step within the time-out. A new session for every
    // request: no connection is kept from one check to the next.
    HttpAnswer get(const std::string& url, int timeoutSeconds);

  private:
    HANDLE stop_;
};

}  // namespace brenvolt
