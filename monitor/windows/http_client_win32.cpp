#include "monitor/windows/http_client.h"

#include "brenvolt/product.h"
#include "monitor/monitor_texts.h"

#include <wincrypt.h>
#include <winhttp.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <cstdio>
#include <cwchar>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "monitor/web_address.h"
#include "monitor/windows/content_encoding.h"
#include "monitor/windows/http_failure.h"
#include "platform/wide_text.h"

namespace brenvolt {
namespace {

constexpr std::size_t kMaxBody = 8u << 20;
// WinHTTP's own default on Windows; set so that it holds wherever the option is honoured.
constexpr DWORD kMaxHeaderBytes = 64u << 10;

constexpr DWORD kMaxRedirects = 10;
constexpr wchar_t kJsonContentType[] = L"Content-Type: application/json; charset=utf-8";
constexpr std::size_t kMaxAbandoned = 2;

// When the server's certificate ends, for a request whose answer came over a secure connection
// (after the redirects: the request's own connection); nothing otherwise.
std::optional<CertificateExpiry> CertificateOf(HINTERNET request) {
    PCCERT_CONTEXT certificate = nullptr;
    DWORD size = sizeof certificate;
    if (!request ||
        !WinHttpQueryOption(request, WINHTTP_OPTION_SERVER_CERT_CONTEXT, &certificate, &size) ||
        !certificate) {
        return std::nullopt;
    }
    const FILETIME notAfter = certificate->pCertInfo->NotAfter;
    CertFreeCertificateContext(certificate);
    const ULONGLONG ticks =
        (static_cast<ULONGLONG>(notAfter.dwHighDateTime) << 32) | notAfter.dwLowDateTime;
    constexpr ULONGLONG kUnixEpoch = 116444736000000000ULL;  // 1970-01-01 in 100 ns since 1601
    CertificateExpiry expiry;
    expiry.utcSeconds = ticks > kUnixEpoch ? static_cast<std::int64_t>((ticks - kUnixEpoch) / 10000000)
                                           : 0;
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    if (FileTimeToSystemTime(&notAfter, &utc) &&
        SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
        char date[16];
        std::snprintf(date, sizeof date, "%04u-%02u-%02u", local.wYear, local.wMonth, local.wDay);
        expiry.localDate = date;
    }
    return expiry;
}

// What WinHTTP tells of a request while it performs it.
struct RequestNotes {
    CertificateProblems certificate;  // what a secure connection's failure says
    int redirects = 0;                // those WinHTTP followed itself
    std::string address;              // where they led: the request's own address before them
};

void CALLBACK OnRequestNews(HINTERNET, DWORD_PTR context, DWORD status, LPVOID information,
                            DWORD) {
    if (!context) return;
    auto& notes = *reinterpret_cast<RequestNotes*>(context);
    if (status == WINHTTP_CALLBACK_STATUS_REDIRECT) {
        ++notes.redirects;
        // Windows tells the new address; Wine the Location as the server sent it.
        if (information) {
            notes.address =
                ResolveLocation(notes.address, Narrow(static_cast<const wchar_t*>(information)));
        }
        return;
    }
    if (status != WINHTTP_CALLBACK_STATUS_SECURE_FAILURE || !information) return;
    const DWORD flags = *static_cast<const DWORD*>(information);
    auto& problems = notes.certificate;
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

// A part of the address with its %XX escapes undone, as UTF-8 bytes ("%40" is "@").
std::wstring Unescaped(const wchar_t* text, DWORD length) {
    if (!text || length == 0) return {};
    std::string bytes;
    for (DWORD i = 0; i < length; ++i) {
        const auto hex = [](wchar_t c) -> int {
            if (c >= L'0' && c <= L'9') return c - L'0';
            if (c >= L'a' && c <= L'f') return c - L'a' + 10;
            if (c >= L'A' && c <= L'F') return c - L'A' + 10;
            return -1;
        };
        if (text[i] == L'%' && i + 2 < length && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            bytes += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else {
            bytes += Narrow(std::wstring(1, text[i]), CP_UTF8);
        }
    }
    return Wide(bytes, CP_UTF8);
}

// A header's text, however long (within the headers' limit); nothing when there is none.
std::optional<std::wstring> HeaderText(HINTERNET request, DWORD query) {
    DWORD size = 0;
    WinHttpQueryHeaders(request, query, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER,
                        &size, WINHTTP_NO_HEADER_INDEX);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0 || size > kMaxHeaderBytes * 2) {
        return std::nullopt;
    }
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    DWORD bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (!WinHttpQueryHeaders(request, query, WINHTTP_HEADER_NAME_BY_INDEX, text.data(), &bytes,
                             WINHTTP_NO_HEADER_INDEX)) {
        return std::nullopt;
    }
    text.resize(bytes / sizeof(wchar_t));
    return text;
}

// The Content-Encoding the server named, if any, as ASCII.
std::string ContentEncoding(HINTERNET request) {
    const std::optional<std::wstring> text = HeaderText(request, WINHTTP_QUERY_CONTENT_ENCODING);
    return text ? Narrow(*text) : std::string();
}

// Where one request of a check goes.
struct Target {
    std::wstring host;
    INTERNET_PORT port = 0;
    std::wstring path;
    bool secure = false;
    std::wstring user;
    std::wstring password;

    bool hasCredentials() const { return !user.empty() || !password.empty(); }
    bool sameServer(const Target& other) const {
        return _wcsicmp(host.c_str(), other.host.c_str()) == 0 && port == other.port &&
               secure == other.secure;
    }
};

std::optional<Target> Crack(const std::string& url) {
    const std::wstring address = Wide(url);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength =
        static_cast<DWORD>(-1);
    parts.dwUserNameLength = parts.dwPasswordLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(address.c_str(), 0, 0, &parts)) return std::nullopt;
    Target target;
    target.host.assign(parts.lpszHostName, parts.dwHostNameLength);
    target.port = parts.nPort;
    // Wine's WinHttpCrackUrl takes "[::1]:8080" apart at the first colon.
    if (const std::optional<BracketedHost> literal = Ipv6Host(url)) {
        if (literal->port == 0) return std::nullopt;
        target.host = Wide(literal->host);
        target.port = static_cast<INTERNET_PORT>(literal->port);
    }
    target.path.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
    target.path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (target.path.empty()) target.path = L"/";
    target.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
    target.user = Unescaped(parts.lpszUserName, parts.dwUserNameLength);
    target.password = Unescaped(parts.lpszPassword, parts.dwPasswordLength);
    return target;
}

// Where a redirect points (empty when it names no place); nothing when the answer is none.
// status: the answer's.
std::optional<std::string> RedirectLocation(HINTERNET request, DWORD& status) {
    status = 0;
    DWORD size = sizeof status;
    WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                        WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
    if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308) {
        return std::nullopt;
    }
    const std::optional<std::wstring> text = HeaderText(request, WINHTTP_QUERY_LOCATION);
    return text ? Narrow(*text) : std::string();
}

// One request, shared by the thread that performs it and the one that waits for it. Only the
// performing thread closes the handles while it performs: a handle closed by the other between
// its check and its call could be given to the next request, whose data it would then read. A
// cancel marks the request; the performing thread looks before each step, its step under way
// ends by its time-outs, and it closes the handles then. A request not yet performed, or done,
// is closed by whoever cancels.
class Fetch {
  public:
    // timeoutMilliseconds: for every step of the request, and for the body altogether.
    // json: sent by POST when there is one.
    Fetch(HINTERNET session, std::string url, std::optional<std::string> json,
          DWORD timeoutMilliseconds)
        : session_(session),
          url_(std::move(url)),
          json_(std::move(json)),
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
        {
            std::lock_guard<std::mutex> lock(mutex_);
            performing_ = true;
        }
        HttpAnswer answer = request();
        std::lock_guard<std::mutex> lock(mutex_);
        performing_ = false;
        if (cancelled_) closeHandles();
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
        if (!performing_) closeHandles();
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

    // The handle in slot, read under the lock: nothing once the request was cancelled. Only this
    // thread closes it meanwhile, so it stays this request's for the call it is taken for.
    HINTERNET live(HINTERNET& slot) {
        std::lock_guard<std::mutex> lock(mutex_);
        return cancelled_ ? nullptr : slot;
    }

    void closeHandles() {
        for (HINTERNET* handle : {&request_, &connection_}) {
            if (*handle) WinHttpCloseHandle(*handle);
            *handle = nullptr;
        }
    }

    // Connects and opens the request for target, with every option a check's request has;
    // 0, or the system's error number. credentials: whose user name and password it sends;
    // ownRedirects: redirects are left to the caller.
    DWORD open(const Target& target, const Target* credentials, bool ownRedirects, bool post) {
        const auto lastError = [&] {
            return mayGoOn() ? GetLastError() : ERROR_WINHTTP_OPERATION_CANCELLED;
        };
        if (!keep(connection_, WinHttpConnect(session_, target.host.c_str(), target.port, 0))) {
            return lastError();
        }
        if (!keep(request_,
                  WinHttpOpenRequest(live(connection_), post ? L"POST" : L"GET",
                                     target.path.c_str(), nullptr,
                                     WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                     target.secure ? WINHTTP_FLAG_SECURE : 0))) {
            return lastError();
        }
        // Name resolution without a time-out of its own: with one, Wine resolves on a pool
        // thread that then stays (a megabyte resident). The deadline of the whole request
        // still bounds it.
        const int limit = static_cast<int>(timeoutMilliseconds_);
        WinHttpSetTimeouts(live(request_), 0, limit, limit, limit);
        // The wait for the answer's headers has a time-out of its own: without it a server that
        // accepts and never answers keeps the request, abandoned or not, for minutes.
        DWORD responseLimit = timeoutMilliseconds_;
        WinHttpSetOption(live(request_), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &responseLimit,
                         sizeof responseLimit);
        DWORD headerLimit = kMaxHeaderBytes;
        WinHttpSetOption(live(request_), WINHTTP_OPTION_MAX_RESPONSE_HEADER_SIZE, &headerLimit,
                         sizeof headerLimit);
        // Every check a new connection, as a new visitor's.
        DWORD noKeepAlive = WINHTTP_DISABLE_KEEP_ALIVE;
        WinHttpSetOption(live(request_), WINHTTP_OPTION_DISABLE_FEATURE, &noKeepAlive,
                         sizeof noKeepAlive);
        if (ownRedirects) {
            DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
            WinHttpSetOption(live(request_), WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof never);
        } else {
            DWORD redirects = kMaxRedirects;
            WinHttpSetOption(live(request_), WINHTTP_OPTION_MAX_HTTP_AUTOMATIC_REDIRECTS,
                             &redirects, sizeof redirects);
        }
        // What a secure connection's failure says of the certificate, and the redirects.
        DWORD_PTR context = reinterpret_cast<DWORD_PTR>(&notes_);
        WinHttpSetOption(live(request_), WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context);
        WinHttpSetStatusCallback(live(request_), OnRequestNews,
                                 WINHTTP_CALLBACK_FLAG_SECURE_FAILURE | WINHTTP_CALLBACK_FLAG_REDIRECT,
                                 0);
        if (credentials) {
            WinHttpSetCredentials(live(request_), WINHTTP_AUTH_TARGET_SERVER,
                                  WINHTTP_AUTH_SCHEME_BASIC, credentials->user.c_str(),
                                  credentials->password.c_str(), nullptr);
        }
        return 0;
    }

    HttpAnswer request() {
        HttpAnswer answer;
        const ULONGLONG start = GetTickCount64();
        const ULONGLONG deadline = start + timeoutMilliseconds_;
        const auto fail = [&](DWORD code) {
            answer.answered = false;
            answer.error = HttpFailureText(code, notes_.certificate);
            answer.milliseconds = static_cast<int>(GetTickCount64() - start);
            return answer;
        };
        const auto lastError = [&] {
            return mayGoOn() ? GetLastError() : ERROR_WINHTTP_OPERATION_CANCELLED;
        };

        if (!session_) return fail(ERROR_WINHTTP_INCORRECT_HANDLE_TYPE);
        std::string hop = WithoutFragment(url_);
        bool post = json_.has_value();
        // Redirects are followed here with credentials, so that they stay behind, and for a
        // POST, which Wine's WinHTTP fails to take on by GET after a 302 (error 12019).
        bool ownRedirects = post;
        std::optional<Target> first;
        DWORD redirects = 0;
        for (;; ++redirects) {
            notes_.address = hop;
            std::optional<Target> target = Crack(hop);
            if (!target) return fail(ERROR_WINHTTP_INVALID_URL);
            if (!first) {
                first = target;
                ownRedirects |= first->hasCredentials();
            }
            // Credentials only for the address's own host: a redirect elsewhere goes without.
            const bool withCredentials = first->hasCredentials() && target->sameServer(*first);
            if (const DWORD error =
                    open(*target, withCredentials ? &*first : nullptr, ownRedirects, post)) {
                return fail(error);
            }
            const bool sent =
                post ? WinHttpSendRequest(live(request_), kJsonContentType, static_cast<DWORD>(-1),
                                          const_cast<char*>(json_->data()),
                                          static_cast<DWORD>(json_->size()),
                                          static_cast<DWORD>(json_->size()), 0)
                     : WinHttpSendRequest(live(request_), WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                                          WINHTTP_NO_REQUEST_DATA, 0, 0, 0);
            if (!sent || !mayGoOn() || !WinHttpReceiveResponse(live(request_), nullptr) ||
                !mayGoOn()) {
                return fail(lastError());
            }
            DWORD redirectStatus = 0;
            const std::optional<std::string> location =
                ownRedirects ? RedirectLocation(live(request_), redirectStatus) : std::nullopt;
            if (!location) break;
            // As WinHTTP does itself: only 307 and 308 keep the method and the body.
            if (redirectStatus != 307 && redirectStatus != 308) post = false;
            if (location->empty()) return fail(ERROR_WINHTTP_HEADER_NOT_FOUND);
            if (redirects >= kMaxRedirects) return fail(ERROR_WINHTTP_REDIRECT_FAILED);
            if (GetTickCount64() > deadline) return fail(ERROR_WINHTTP_TIMEOUT);
            hop = ResolveLocation(hop, *location);
            std::lock_guard<std::mutex> lock(mutex_);
            closeHandles();
        }
        // Asked while the connection is surely there.
        std::optional<CertificateExpiry> certificate = CertificateOf(live(request_));
        answer.redirects = ownRedirects ? static_cast<int>(redirects) : notes_.redirects;
        // Not WINHTTP_OPTION_URL: Wine's keeps the first address.
        answer.finalUrl = ownRedirects ? hop : notes_.address;
        DWORD status = 0;
        DWORD size = sizeof status;
        WinHttpQueryHeaders(live(request_), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                            WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
        for (;;) {
            DWORD available = 0;
            if (!mayGoOn() || !WinHttpQueryDataAvailable(live(request_), &available)) {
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
                !WinHttpReadData(live(request_), answer.body.data() + offset, available, &read)) {
                return fail(lastError());
            }
            answer.body.resize(offset + read);
            if (read == 0) break;
        }
        // An answer cut short is no answer, whatever part of the page came.
        const std::optional<unsigned long long> announced = AnnouncedLength(live(request_));
        if (announced && answer.body.size() < kMaxBody && answer.body.size() < *announced &&
            status != HTTP_STATUS_NO_CONTENT && status != HTTP_STATUS_NOT_MODIFIED) {
            return fail(ERROR_WINHTTP_CONNECTION_ERROR);
        }
        // Compressed whether it was asked for or not: judged as the page a browser shows.
        std::optional<std::string> page =
            DecodeContent(ContentEncoding(live(request_)), answer.body, kMaxBody);
        if (!page) {
            answer.error = texts::kUndecodableBody;
            answer.milliseconds = static_cast<int>(GetTickCount64() - start);
            return answer;
        }
        answer.body = std::move(*page);
        answer.answered = true;
        answer.status = static_cast<int>(status);
        answer.certificate = std::move(certificate);
        answer.milliseconds = static_cast<int>(GetTickCount64() - start);
        return answer;
    }

    const HINTERNET session_;
    const std::string url_;
    const std::optional<std::string> json_;
    const DWORD timeoutMilliseconds_;
    HANDLE done_;
    std::mutex mutex_;
    bool cancelled_ = false;
    bool performing_ = false;  // the performing thread is using the handles
    HINTERNET connection_ = nullptr;
    HINTERNET request_ = nullptr;
    RequestNotes notes_;
    HttpAnswer answer_;
};

}  // namespace

// The thread that performs one request after another. When the one under way is abandoned it
// is retired: it ends once WinHTTP gives that request back, and a new one takes the next.
class RequestThread {
  public:
    RequestThread() = default;
    RequestThread(const RequestThread&) = delete;
    RequestThread& operator=(const RequestThread&) = delete;
    ~RequestThread() {
        if (handle_) CloseHandle(handle_);
    }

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

    // What it still does is no longer waited for: it runs at idle priority, so that a request
    // WinHTTP will not give back (headers without end, say) takes nothing from the server's work.
    void retire() {
        std::lock_guard<std::mutex> lock(mutex_);
        retired_ = true;
        if (handle_) SetThreadPriority(handle_, THREAD_PRIORITY_IDLE);
        wake_.notify_one();
    }

    bool ended() {
        std::lock_guard<std::mutex> lock(mutex_);
        return ended_;
    }

  private:
    void run() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &handle_,
                            THREAD_SET_INFORMATION, FALSE, 0);
        }
        for (;;) {
            std::shared_ptr<Fetch> fetch;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return next_ || retired_; });
                if (!next_) {
                    ended_ = true;
                    return;
                }
                fetch = std::move(next_);
            }
            fetch->perform();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::shared_ptr<Fetch> next_;
    HANDLE handle_ = nullptr;
    bool retired_ = false;
    bool ended_ = false;
};

namespace {

HttpAnswer Cancelled() {
    HttpAnswer answer;
    answer.cancelled = true;
    answer.error = texts::kCancelled;
    return answer;
}

HttpAnswer EarlierRequestAlive() {
    HttpAnswer answer;
    answer.error = texts::kEarlierRequestAlive;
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
    return send(url, std::nullopt, timeoutSeconds);
}

HttpAnswer HttpClient::postJson(const std::string& url, const std::string& json,
                                int timeoutSeconds) {
    return send(url, json, timeoutSeconds);
}

HttpAnswer HttpClient::send(const std::string& url, std::optional<std::string> json,
                            int timeoutSeconds) {
    if (stop_ && WaitForSingleObject(stop_, 0) == WAIT_OBJECT_0) return Cancelled();
    // The time-out bounds the whole request: connecting, sending, headers, redirects and body.
    const DWORD limit =
        static_cast<DWORD>(std::clamp(timeoutSeconds, 1, kMaxTimeoutSeconds)) * 1000u;
    // Requests given up on are bounded: while WinHTTP still holds kMaxAbandoned of them, no
    // other is started. One is left for the text message after a page that did not answer.
    std::erase_if(abandoned_, [](const auto& thread) { return thread->ended(); });
    if (abandoned_.size() >= kMaxAbandoned) return EarlierRequestAlive();
    auto fetch = std::make_shared<Fetch>(session_, url, std::move(json), limit);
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
    if (woke == WAIT_TIMEOUT) return TimedOut(GetTickCount64() - start);
    return Cancelled();
}

}  // namespace brenvolt
