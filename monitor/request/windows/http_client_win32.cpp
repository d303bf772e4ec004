#include "monitor/request/windows/http_client.h"

#include <algorithm>
#include <utility>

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
    if (begun_) begun_->cancel();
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

HttpClient::Prepared HttpClient::prepare(const std::string& url, std::optional<std::string> json,
                                         int timeoutSeconds, const std::string& connectHost,
                                         bool followRedirects, bool windowsLogon, bool mayWait) {
    Prepared prepared;
    if (stop_ && WaitForSingleObject(stop_, 0) == WAIT_OBJECT_0) {
        prepared.refused = Failed(RequestFailure::Cancelled);
        return prepared;
    }
    // The time-out bounds the whole request: connecting, sending, headers, redirects and body.
    prepared.limit = static_cast<DWORD>(std::clamp(timeoutSeconds, 1, kMaxRequestSeconds)) * 1000u;
    // Requests given up on are bounded: while WinHTTP still holds kMaxAbandoned of them, no
    // other is started. One is left for the text message after a page that did not answer.
    const ULONGLONG waitFrom = GetTickCount64();
    for (;;) {
        std::erase_if(abandoned_, [](const auto& thread) { return thread->ended(); });
        if (abandoned_.size() < kMaxAbandoned) break;
        if (!mayWait || GetTickCount64() - waitFrom >= kAbandonedEndWaitMilliseconds) {
            prepared.refused = Failed(RequestFailure::EarlierRequestAlive);
            return prepared;
        }
        if (stop_ && WaitForSingleObject(stop_, kAbandonedPollMilliseconds) == WAIT_OBJECT_0) {
            prepared.refused = Failed(RequestFailure::Cancelled);
            return prepared;
        }
        if (!stop_) Sleep(kAbandonedPollMilliseconds);
    }
    auto fetch = std::make_shared<Fetch>(session_.get(), url, std::move(json), prepared.limit);
    if (!connectHost.empty()) fetch->connectTo(Wide(connectHost));
    if (!followRedirects) fetch->followNoRedirect();
    if (windowsLogon) fetch->allowWindowsLogon();
    if (!thread_) thread_ = RequestThread::Start(duty_);
    prepared.fetch = std::move(fetch);
    return prepared;
}

void HttpClient::abandon(Fetch& fetch) {
    // WinHTTP's own time-outs of each step end that thread soon after.
    fetch.cancel();
    thread_->retire();
    abandoned_.push_back(std::move(thread_));
    if (duty_) thread_ = RequestThread::Start(duty_);  // the duty is never left without one
}

void HttpClient::setIdleDuty(std::shared_ptr<IdleDuty> duty) {
    duty_ = std::move(duty);
    if (thread_) {
        // Idle, between two requests: the thread ends, and the next carries the duty.
        thread_->retire();
        abandoned_.push_back(std::move(thread_));
    }
    if (duty_) thread_ = RequestThread::Start(duty_);
}

HttpAnswer HttpClient::send(const std::string& url, std::optional<std::string> json,
                            int timeoutSeconds, const std::string& connectHost,
                            bool followRedirects, bool windowsLogon) {
    Prepared prepared = prepare(url, std::move(json), timeoutSeconds, connectHost, followRedirects,
                                windowsLogon, true);
    if (prepared.refused) return *prepared.refused;
    Fetch& fetch = *prepared.fetch;
    if (!fetch.done() || !thread_) {
        fetch.perform();  // no thread to spare: ask on this one
        return fetch.answer();
    }
    const ULONGLONG start = GetTickCount64();
    thread_->perform(prepared.fetch);
    const HANDLE waitFor[] = {fetch.done(), stop_};
    const DWORD woke = WaitForMultipleObjects(stop_ ? 2 : 1, waitFor, FALSE, prepared.limit);
    if (woke == WAIT_OBJECT_0) return fetch.answer();
    // Told to stop, or out of time: the request is abandoned, and its thread with it.
    abandon(fetch);
    if (woke == WAIT_TIMEOUT) return Failed(fetch.timedOut(), GetTickCount64() - start);
    return Failed(RequestFailure::Cancelled);
}

bool HttpClient::beginGetOnly(const std::string& url, int timeoutSeconds) {
    settleBegun();
    if (begun_) return false;
    // Never waited for, also not for the requests given up on before it.
    Prepared prepared = prepare(url, std::nullopt, timeoutSeconds, {}, false, false, false);
    if (prepared.refused) {
        settled_ = prepared.refused;
    } else if (!prepared.fetch->done() || !thread_) {
        // No thread to spare: asked on the caller's, it would hold up what the caller does.
        settled_ = Failed(RequestFailure::Other);
    } else {
        begun_ = std::move(prepared.fetch);
        begunAt_ = GetTickCount64();
        begunLimit_ = prepared.limit;
        thread_->perform(begun_);
    }
    return true;
}

void HttpClient::settleBegun() {
    if (!begun_) return;
    const ULONGLONG elapsed = GetTickCount64() - begunAt_;
    if (WaitForSingleObject(begun_->done(), 0) == WAIT_OBJECT_0) {
        settled_ = begun_->answer();
    } else if (stop_ && WaitForSingleObject(stop_, 0) == WAIT_OBJECT_0) {
        abandon(*begun_);
        settled_ = Failed(RequestFailure::Cancelled);
    } else if (elapsed >= begunLimit_) {
        abandon(*begun_);
        settled_ = Failed(begun_->timedOut(), elapsed);
    } else {
        return;
    }
    begun_.reset();
}

std::optional<HttpAnswer> HttpClient::begunAnswer() {
    settleBegun();
    return std::exchange(settled_, std::nullopt);
}

void HttpClient::waitForBegun(std::int64_t milliseconds) {
    if (!begun_) return;
    const ULONGLONG elapsed = GetTickCount64() - begunAt_;
    const ULONGLONG left = elapsed < begunLimit_ ? begunLimit_ - elapsed : 0;
    const auto wait = static_cast<DWORD>(
        std::clamp<std::int64_t>(milliseconds, 0, static_cast<std::int64_t>(left)));
    const HANDLE waitFor[] = {begun_->done(), stop_};
    WaitForMultipleObjects(stop_ ? 2 : 1, waitFor, FALSE, wait);
    settleBegun();
}

}  // namespace brenvolt
