#include "monitor/request/windows/http_client.h"

#include <algorithm>

#include "fetch_win32.h"
#include "request_thread_win32.h"
#include "platform/wide_text.h"

namespace brenvolt {
namespace {

constexpr std::size_t kMaxAbandoned = 2;
// How long a request waits for one given up on to end when kMaxAbandoned are still under way:
// WinHTTP's own time-out of the step under way ends it about when the wait for it gave up, so
// that several gateways that all time out are each tried in turn.
constexpr ULONGLONG kAbandonedEndWaitMilliseconds = 2000;
constexpr DWORD kAbandonedPollMilliseconds = 50;

HttpAnswer Failed(RequestFailure failure, ULONGLONG milliseconds = 0) {
    HttpAnswer answer;
    answer.failure = failure;
    answer.milliseconds = static_cast<int>(milliseconds);
    return answer;
}

}  // namespace

HttpClient::HttpClient(HANDLE stop) : stop_(stop), session_(OpenSession()) {}

HttpClient::~HttpClient() {
    if (thread_) thread_->retire();
    // An abandoned request may still use the session: WinHTTP keeps it until that one is done.
    session_.close();
}

HttpAnswer HttpClient::get(const std::string& url, int timeoutSeconds) {
    return send(url, std::nullopt, timeoutSeconds);
}

HttpAnswer HttpClient::getPage(const std::string& url, int timeoutSeconds, bool windowsLogon) {
    return send(url, std::nullopt, timeoutSeconds, {}, true, windowsLogon);
}

HttpAnswer HttpClient::postJson(const std::string& url, const std::string& json,
                                int timeoutSeconds) {
    return send(url, json, timeoutSeconds);
}

HttpAnswer HttpClient::getFrom(const std::string& url, const std::string& connectHost,
                               int timeoutSeconds) {
    return send(url, std::nullopt, timeoutSeconds, connectHost);
}

HttpAnswer HttpClient::getOnly(const std::string& url, int timeoutSeconds) {
    return send(url, std::nullopt, timeoutSeconds, {}, false);
}

HttpAnswer HttpClient::send(const std::string& url, std::optional<std::string> json,
                            int timeoutSeconds, const std::string& connectHost,
                            bool followRedirects, bool windowsLogon) {
    if (stop_ && WaitForSingleObject(stop_, 0) == WAIT_OBJECT_0)
        return Failed(RequestFailure::Cancelled);
    // The time-out bounds the whole request: connecting, sending, headers, redirects and body.
    const DWORD limit =
        static_cast<DWORD>(std::clamp(timeoutSeconds, 1, kMaxRequestSeconds)) * 1000u;
    // Requests given up on are bounded: while WinHTTP still holds kMaxAbandoned of them, no
    // other is started. One is left for the text message after a page that did not answer.
    const ULONGLONG waitFrom = GetTickCount64();
    for (;;) {
        std::erase_if(abandoned_, [](const auto& thread) { return thread->ended(); });
        if (abandoned_.size() < kMaxAbandoned) break;
        if (GetTickCount64() - waitFrom >= kAbandonedEndWaitMilliseconds) {
            return Failed(RequestFailure::EarlierRequestAlive);
        }
        if (stop_ && WaitForSingleObject(stop_, kAbandonedPollMilliseconds) == WAIT_OBJECT_0) {
            return Failed(RequestFailure::Cancelled);
        }
        if (!stop_) Sleep(kAbandonedPollMilliseconds);
    }
    auto fetch = std::make_shared<Fetch>(session_.get(), url, std::move(json), limit);
    if (!connectHost.empty()) fetch->connectTo(Wide(connectHost));
    if (!followRedirects) fetch->followNoRedirect();
    if (windowsLogon) fetch->allowWindowsLogon();
    if (!thread_) thread_ = RequestThread::Start();
    if (!fetch->done() || !thread_) {
        fetch->perform();  // no thread to spare: ask on this one
        return fetch->answer();
    }
    const ULONGLONG start = GetTickCount64();
    thread_->perform(fetch);
    const HANDLE waitFor[] = {fetch->done(), stop_};
    const DWORD woke = WaitForMultipleObjects(stop_ ? 2 : 1, waitFor, FALSE, limit);
    if (woke == WAIT_OBJECT_0) return fetch->answer();
    // Told to stop, or out of time: the request is abandoned, and its thread with it. WinHTTP's
    // own time-outs of each step end that thread soon after.
    fetch->cancel();
    thread_->retire();
    abandoned_.push_back(std::move(thread_));
    if (woke == WAIT_TIMEOUT) return Failed(fetch->timedOut(), GetTickCount64() - start);
    return Failed(RequestFailure::Cancelled);
}

}  // namespace brenvolt
