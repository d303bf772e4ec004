#include "monitor/windows/http_client.h"

#include "brenvolt/product.h"
#include "monitor/monitor_texts.h"

#include <winhttp.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <cwchar>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "control/wide_text.h"
#include "monitor/web_address.h"
#include "monitor/windows/http_failure.h"

namespace brenvolt {
namespace {

constexpr std::size_t kMaxBody = 8u << 20;

constexpr DWORD kMaxRedirects = 10;

void CALLBACK OnSecureFailure(HINTERNET, DWORD_PTR context, DWORD status, LPVOID information,
                              DWORD) {
    if (status != WINHTTP_CALLBACK_STATUS_SECURE_FAILURE || !context || !information) return;
    const DWORD flags = *static_cast<const DWORD*>(information);
    auto& problems = *reinterpret_cast<CertificateProblems*>(context);
    problems.untrustedIssuer |= (flags & WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CA) != 0;
    problems.expired |= (flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID) != 0;
    problems.wrongName |= (flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID) != 0;
    problems.revoked |= (flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_REVOKED) != 0;
}

// The Content-Length the server announced, if it did.
std::optional<unsigned long long> AnnouncedLength(HINTERNET request) {
    wchar_t text[32] = {};
    DWORD size = sizeof text;
    if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_HEADER_NAME_BY_INDEX,
                             text, &size, WINHTTP_NO_HEADER_INDEX)) {
        return std::nullopt;
    }
    wchar_t* end = nullptr;
    const unsigned long long length = std::wcstoull(text, &end, 10);
    if (end == text) return std::nullopt;
    return length;
}

// One request, shared by the thread that performs it and the one that waits for it. Whoever
// cancels closes the handles; the performing thread checks before each step that it may go on,
// so it never uses a handle after it was closed.
class Fetch {
  public:
    // timeoutMilliseconds: for every step of the request, and for the body altogether.
    Fetch(HINTERNET session, std::string url, DWORD timeoutMilliseconds)
        : session_(session),
          url_(std::move(url)),
          timeoutMilliseconds_(timeoutMilliseconds),
          done_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
    Fetch(const Fetch&) = delete;
    Fetch& operator=(const Fetch&) = delete;
    ~Fetch() {
        closeHandles();
        if (done_) CloseHandle(done_);
    }

    HANDLE done() const { return done_; }

    void perform() {
        HttpAnswer answer = request();
        std::lock_guard<std::mutex> lock(mutex_);
        answer_ = std::move(answer);
        if (done_) SetEvent(done_);
    }

    HttpAnswer answer() {
        std::lock_guard<std::mutex> lock(mutex_);
        return answer_;
    }

    void cancel() {
        std::lock_guard<std::mutex> lock(mutex_);
        cancelled_ = true;
        closeHandles();
    }

  private:
    // Keeps a new handle for closing; false when there is none or the request was cancelled.
    bool keep(HINTERNET& slot, HINTERNET handle) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (cancelled_) {
            if (handle) WinHttpCloseHandle(handle);
            return false;
        }
        slot = handle;
        return handle != nullptr;
    }

    bool mayGoOn() {
        std::lock_guard<std::mutex> lock(mutex_);
        return !cancelled_;
    }

    void closeHandles() {
        for (HINTERNET* handle : {&request_, &connection_}) {
            if (*handle) WinHttpCloseHandle(*handle);
            *handle = nullptr;
        }
    }

    HttpAnswer request() {
        HttpAnswer answer;
        const ULONGLONG start = GetTickCount64();
        const ULONGLONG deadline = start + timeoutMilliseconds_;
        const auto fail = [&](DWORD code) {
            answer.answered = false;
            answer.error = HttpFailureText(code, certificate_);
            answer.milliseconds = static_cast<int>(GetTickCount64() - start);
            return answer;
        };
        const auto lastError = [&] {
            return mayGoOn() ? GetLastError() : ERROR_WINHTTP_OPERATION_CANCELLED;
        };

        if (!session_) return fail(ERROR_WINHTTP_INCORRECT_HANDLE_TYPE);
        const std::wstring address = Wide(WithoutFragment(url_));
        URL_COMPONENTS parts{};
        parts.dwStructSize = sizeof parts;
        parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength =
            static_cast<DWORD>(-1);
        if (!WinHttpCrackUrl(address.c_str(), 0, 0, &parts)) return fail(GetLastError());
        const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
        std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
        path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
        if (path.empty()) path = L"/";

        if (!keep(connection_, WinHttpConnect(session_, host.c_str(), parts.nPort, 0))) {
            return fail(lastError());
        }
        if (!keep(request_,
                  WinHttpOpenRequest(
                      connection_, L"GET", path.c_str(), nullptr, WINHTTP_NO_REFERER,
                      WINHTTP_DEFAULT_ACCEPT_TYPES,
                      parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0))) {
            return fail(lastError());
        }
        // Name resolution without a time-out of its own: with one, Wine resolves on a pool
        // thread that then stays (a megabyte resident). The deadline of the whole request
        // still bounds it.
        const int limit = static_cast<int>(timeoutMilliseconds_);
        WinHttpSetTimeouts(request_, 0, limit, limit, limit);
        // Every check a new connection, as a new visitor's.
        DWORD noKeepAlive = WINHTTP_DISABLE_KEEP_ALIVE;
        WinHttpSetOption(request_, WINHTTP_OPTION_DISABLE_FEATURE, &noKeepAlive,
                         sizeof noKeepAlive);
        DWORD redirects = kMaxRedirects;
        WinHttpSetOption(request_, WINHTTP_OPTION_MAX_HTTP_AUTOMATIC_REDIRECTS, &redirects,
                         sizeof redirects);
        // What a secure connection's failure says of the certificate.
        DWORD_PTR context = reinterpret_cast<DWORD_PTR>(&certificate_);
        WinHttpSetOption(request_, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context);
        WinHttpSetStatusCallback(request_, OnSecureFailure, WINHTTP_CALLBACK_FLAG_SECURE_FAILURE,
                                 0);
        if (!WinHttpSendRequest(request_, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA,
                                0, 0, 0) ||
            !mayGoOn() || !WinHttpReceiveResponse(request_, nullptr) || !mayGoOn()) {
            return fail(lastError());
        }
        DWORD status = 0;
        DWORD size = sizeof status;
        WinHttpQueryHeaders(request_, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                            WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
        for (;;) {
            DWORD available = 0;
            if (!mayGoOn() || !WinHttpQueryDataAvailable(request_, &available)) {
                return fail(lastError());
            }
            if (available == 0 || answer.body.size() >= kMaxBody) break;
            if (GetTickCount64() > deadline) return fail(ERROR_WINHTTP_TIMEOUT);
            available =
                static_cast<DWORD>(std::min<std::size_t>(available, kMaxBody - answer.body.size()));
            const std::size_t offset = answer.body.size();
            answer.body.resize(offset + available);
            DWORD read = 0;
            if (!mayGoOn() ||
                !WinHttpReadData(request_, answer.body.data() + offset, available, &read)) {
                return fail(lastError());
            }
            answer.body.resize(offset + read);
            if (read == 0) break;
        }
        // An answer cut short is no answer, whatever part of the page came.
        const std::optional<unsigned long long> announced = AnnouncedLength(request_);
        if (announced && answer.body.size() < kMaxBody && answer.body.size() < *announced &&
            status != HTTP_STATUS_NO_CONTENT && status != HTTP_STATUS_NOT_MODIFIED) {
            return fail(ERROR_WINHTTP_CONNECTION_ERROR);
        }
        answer.answered = true;
        answer.status = static_cast<int>(status);
        answer.milliseconds = static_cast<int>(GetTickCount64() - start);
        return answer;
    }

    const HINTERNET session_;
    const std::string url_;
    const DWORD timeoutMilliseconds_;
    HANDLE done_;
    std::mutex mutex_;
    bool cancelled_ = false;
    HINTERNET connection_ = nullptr;
    HINTERNET request_ = nullptr;
    CertificateProblems certificate_;
    HttpAnswer answer_;
};

}  // namespace

// The thread that performs one request after another. When the one under way is abandoned it
// is retired: it ends once WinHTTP gives that request back, and a new one takes the next.
class RequestThread {
  public:
    // nullptr when no thread can be started.
    static std::shared_ptr<RequestThread> Start() {
        auto thread = std::make_shared<RequestThread>();
        try {
            std::thread([thread] { thread->run(); }).detach();
        } catch (const std::system_error&) {
            return nullptr;
        }
        return thread;
    }

    void perform(std::shared_ptr<Fetch> fetch) {
        std::lock_guard<std::mutex> lock(mutex_);
        next_ = std::move(fetch);
        wake_.notify_one();
    }

    void retire() {
        std::lock_guard<std::mutex> lock(mutex_);
        retired_ = true;
        wake_.notify_one();
    }

  private:
    void run() {
        for (;;) {
            std::shared_ptr<Fetch> fetch;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return next_ || retired_; });
                if (!next_) return;
                fetch = std::move(next_);
            }
            fetch->perform();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::shared_ptr<Fetch> next_;
    bool retired_ = false;
};

namespace {

HttpAnswer Cancelled() {
    HttpAnswer answer;
    answer.cancelled = true;
    answer.error = texts::kCancelled;
    return answer;
}

HttpAnswer TimedOut(ULONGLONG milliseconds) {
    HttpAnswer answer;
    answer.error = HttpFailureText(ERROR_WINHTTP_TIMEOUT);
    answer.milliseconds = static_cast<int>(milliseconds);
    return answer;
}

}  // namespace

HttpClient::HttpClient(HANDLE stop)
    : stop_(stop),
      session_(WinHttpOpen(L"Brenvolt-Monitor/" BRENVOLT_PRODUCT_VERSION_TEXT,
                           WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                           WINHTTP_NO_PROXY_BYPASS, 0)) {}

HttpClient::~HttpClient() {
    if (thread_) thread_->retire();
    // An abandoned request may still use the session: WinHTTP keeps it until that one is done.
    if (session_) WinHttpCloseHandle(session_);
}

HttpAnswer HttpClient::get(const std::string& url, int timeoutSeconds) {
    if (stop_ && WaitForSingleObject(stop_, 0) == WAIT_OBJECT_0) return Cancelled();
    // The time-out bounds the whole request: connecting, sending, headers, redirects and body.
    const DWORD limit =
        static_cast<DWORD>(std::clamp(timeoutSeconds, 1, kMaxTimeoutSeconds)) * 1000u;
    auto fetch = std::make_shared<Fetch>(session_, url, limit);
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
    thread_.reset();
    if (woke == WAIT_TIMEOUT) return TimedOut(GetTickCount64() - start);
    return Cancelled();
}

}  // namespace brenvolt
