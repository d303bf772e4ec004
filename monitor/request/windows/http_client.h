// The monitor's page requests over WinHTTP. Requests run on a thread of their own while the
// caller waits for the answer or for the stop event; a stop cancels the request under way at
// once, without waiting for the server or for WinHTTP's own time-outs.
#pragma once

#include <windows.h>

#include <winhttp.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "monitor/request/windows/idle_duty.h"
#include "monitor/request/web_requests.h"
#include "platform/unique_internet_handle.h"

namespace brenvolt {

class HttpClient final : public WebRequests {
  public:
    // stop: once set, the request under way and every later one is cancelled.
    explicit HttpClient(HANDLE stop);
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // GET with up to ten redirects followed, all within the time-out. Every request opens its
    // own connection: none is kept from one check to the next. The fragment is not sent;
    // "user:password@" goes as basic authentication; a body shorter than announced is a failure;
    // at most 8 MB of the body is read, and a gzip or deflate body is judged decompressed. While
    // two requests given up on are still under way no other starts: it waits up to 2 s for one
    // of them to end, then the answer says so.
    HttpAnswer get(const std::string& url, int timeoutSeconds) override;
    // The same, with Windows authentication where the page asks for it: an account in the
    // address ("DOMAIN%5Cuser:password@") by NTLM wherever offered, and with windowsLogon the
    // monitor's own toward the page's host. The legs go on one connection of a session of their
    // own, which ends with the request.
    HttpAnswer getPage(const std::string& url, int timeoutSeconds, bool windowsLogon) override;
    // The same by POST, with the JSON as its body; a redirect is not followed: the answer is the
    // redirect's, with its Location.
    HttpAnswer postJson(const std::string& url, const std::string& json,
                        int timeoutSeconds) override;

    // GET of the address from connectHost ("127.0.0.1", "::1") with the address's host name in
    // its Host header; no redirect is followed, and over https the certificate's name is not
    // judged (the server is this machine).
    HttpAnswer getFrom(const std::string& url, const std::string& connectHost, int timeoutSeconds);

    // GET that follows no redirect: the answer is the redirect's, with its Location (the
    // heartbeat, which must not be sent on to wherever its address's server points).
    HttpAnswer getOnly(const std::string& url, int timeoutSeconds);

    // The same begun on the client's own request thread and not waited for (the heartbeat's,
    // beside the checks: no thread of the caller's waits for it). False while one begun is
    // still under way. Not with the waited requests above on the same client.
    bool beginGetOnly(const std::string& url, int timeoutSeconds);
    // The begun request's answer once it came, or its failure once its time ran out or the stop
    // came (the request then given up, as a waited one is); given once.
    std::optional<HttpAnswer> begunAnswer();
    // Waits for the begun request up to milliseconds, never past its time-out.
    void waitForBegun(std::int64_t milliseconds);

    // Work for the request thread between requests (idle_duty.h), from now on: a thread is
    // started for it at once, and one takes the place of a thread given up on at once.
    void setIdleDuty(std::shared_ptr<IdleDuty> duty);

  private:
    // A request ready to go on the request thread, or the failure that keeps it from going;
    // mayWait: for a request given up on to end, when too many still hold the client.
    struct Prepared {
        std::shared_ptr<class Fetch> fetch;
        DWORD limit = 0;
        std::optional<HttpAnswer> refused;
    };
    Prepared prepare(const std::string& url, std::optional<std::string> json, int timeoutSeconds,
                     const std::string& connectHost, bool followRedirects, bool windowsLogon,
                     bool mayWait);
    HttpAnswer send(const std::string& url, std::optional<std::string> json, int timeoutSeconds,
                    const std::string& connectHost = {}, bool followRedirects = true,
                    bool windowsLogon = false);
    // Cancels the request under way and leaves its thread to end when WinHTTP lets it.
    void abandon(class Fetch& fetch);
    // The begun request's answer into settled_ once it came, or its time ran out.
    void settleBegun();

    HANDLE stop_;
    UniqueInternetHandle session_;
    std::shared_ptr<class RequestThread> thread_;
    std::shared_ptr<IdleDuty> duty_;
    // The threads of requests given up on, until WinHTTP has let them end.
    std::vector<std::shared_ptr<class RequestThread>> abandoned_;
    std::shared_ptr<class Fetch> begun_;  // under way, not waited for
    ULONGLONG begunAt_ = 0;
    DWORD begunLimit_ = 0;
    std::optional<HttpAnswer> settled_;  // the begun one's answer, not yet taken
};

}  // namespace brenvolt
