#include "fetch_win32.h"

#include <algorithm>
#include <cwchar>

#include "answer_headers_win32.h"
#include "brenvolt/product.h"
#include "monitor/request/content_encoding.h"
#include "monitor/request/web_address.h"
#include "platform/wide_text.h"

namespace brenvolt {
namespace {

constexpr std::size_t kMaxBody = 8u << 20;
constexpr DWORD kMaxRedirects = 10;
constexpr wchar_t kJsonContentType[] = L"Content-Type: application/json; charset=utf-8";

// A part of the address with its %XX escapes undone, as UTF-8 bytes ("%40" is "@").
std::wstring Unescaped(const std::wstring& text) {
    const auto hex = [](wchar_t c) -> int {
        if (c >= L'0' && c <= L'9') return c - L'0';
        if (c >= L'a' && c <= L'f') return c - L'a' + 10;
        if (c >= L'A' && c <= L'F') return c - L'A' + 10;
        return -1;
    };
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 &&
            hex(text[i + 2]) >= 0) {
            bytes += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else {
            bytes += Narrow(std::wstring(1, text[i]), CP_UTF8);
        }
    }
    return Wide(bytes, CP_UTF8);
}

void CALLBACK OnRequestNews(HINTERNET, DWORD_PTR context, DWORD status, LPVOID information, DWORD) {
    if (!context) return;
    auto& notes = *reinterpret_cast<RequestNotes*>(context);
    if (status == WINHTTP_CALLBACK_STATUS_RESOLVING_NAME) notes.lookingUpName = true;
    if (status == WINHTTP_CALLBACK_STATUS_NAME_RESOLVED) notes.lookingUpName = false;
    if (status != WINHTTP_CALLBACK_STATUS_SECURE_FAILURE || !information) return;
    const DWORD flags = *static_cast<const DWORD*>(information);
    auto& problems = notes.certificate;
    problems.untrustedIssuer |= (flags & WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CA) != 0;
    problems.expired |= (flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID) != 0;
    problems.wrongName |= (flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID) != 0;
    problems.revoked |= (flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_REVOKED) != 0;
}

}  // namespace

bool Target::sameServer(const Target& other) const {
    return _wcsicmp(host.c_str(), other.host.c_str()) == 0 && port == other.port &&
           secure == other.secure;
}

std::optional<Target> TargetOf(const std::string& url) {
    const std::optional<WebAddress> address = WebAddress::Parse(url);
    if (!address || !address->httpOrHttps() || address->host.empty() || address->port() == 0) {
        return std::nullopt;
    }
    Target target;
    target.host = Wide(address->host);
    target.port = static_cast<INTERNET_PORT>(address->port());
    target.path = Wide(address->pathAndQuery());
    target.secure = address->secure();
    target.user = Unescaped(Wide(address->user()));
    target.password = Unescaped(Wide(address->password()));
    return target;
}

HINTERNET OpenSession() {
    return WinHttpOpen(L"Brenvolt-Monitor/" BRENVOLT_PRODUCT_VERSION_TEXT,
                       WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                       WINHTTP_NO_PROXY_BYPASS, 0);
}

Fetch::Fetch(HINTERNET session, std::string url, std::optional<std::string> json,
             DWORD timeoutMilliseconds)
    : session_(session),
      url_(std::move(url)),
      json_(std::move(json)),
      timeoutMilliseconds_(timeoutMilliseconds),
      done_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

void Fetch::perform() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        performing_ = true;
    }
    HttpAnswer answer = request();
    std::lock_guard<std::mutex> lock(mutex_);
    performing_ = false;
    if (cancelled_) closeHandles();
    answer_ = std::move(answer);
    if (done_) SetEvent(done_.get());
}

HttpAnswer Fetch::answer() {
    std::lock_guard<std::mutex> lock(mutex_);
    return answer_;
}

void Fetch::cancel() {
    std::lock_guard<std::mutex> lock(mutex_);
    cancelled_ = true;
    if (!performing_) closeHandles();
}

// Keeps a new handle for closing; false when there is none or the request was cancelled.
bool Fetch::keep(UniqueInternetHandle& slot, HINTERNET handle) {
    UniqueInternetHandle kept(handle);
    std::lock_guard<std::mutex> lock(mutex_);
    if (cancelled_) return false;
    slot = std::move(kept);
    return slot.valid();
}

bool Fetch::mayGoOn() {
    std::lock_guard<std::mutex> lock(mutex_);
    return !cancelled_;
}

// The handle in slot, read under the lock: nothing once the request was cancelled. Only this
// thread closes it meanwhile, so it stays this request's for the call it is taken for.
HINTERNET Fetch::live(const UniqueInternetHandle& slot) {
    std::lock_guard<std::mutex> lock(mutex_);
    return cancelled_ ? nullptr : slot.get();
}

void Fetch::closeHandles() {
    request_.close();
    connection_.close();
    authSession_.close();
}

DWORD Fetch::lastError() {
    return mayGoOn() ? GetLastError() : ERROR_WINHTTP_OPERATION_CANCELLED;
}

// Connects and opens the request for target, with every option a check's request has; 0, or
// the system's error number. credentials: whose user name and password it sends. Redirects are
// left to the caller.
DWORD Fetch::open(const Target& target, const Target* credentials, bool post) {
    const std::wstring& host = connectHost_.empty() ? target.host : connectHost_;
    const HINTERNET session = authSession_.valid() ? live(authSession_) : session_;
    if (!keep(connection_, WinHttpConnect(session, host.c_str(), target.port, 0))) {
        return lastError();
    }
    if (!keep(request_,
              WinHttpOpenRequest(live(connection_), post ? L"POST" : L"GET", target.path.c_str(),
                                 nullptr, WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                 target.secure ? WINHTTP_FLAG_SECURE : 0))) {
        return lastError();
    }
    setOptions(authSession_.valid());
    if (!connectHost_.empty()) askAsTheSite(target);
    if (credentials && !credentials->windowsAccount()) {
        WinHttpSetCredentials(live(request_), WINHTTP_AUTH_TARGET_SERVER, WINHTTP_AUTH_SCHEME_BASIC,
                              credentials->user.c_str(), credentials->password.c_str(), nullptr);
    }
    return 0;
}

void Fetch::askAsTheSite(const Target& target) {
    const bool defaultPort = target.port == (target.secure ? 443 : 80);
    const std::wstring header = L"Host: " + target.host +
                                (defaultPort ? L"" : L":" + std::to_wstring(target.port)) + L"\r\n";
    WinHttpAddRequestHeaders(live(request_), header.c_str(), static_cast<DWORD>(-1),
                             WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE);
    if (target.secure) {
        DWORD flags = SECURITY_FLAG_IGNORE_CERT_CN_INVALID;
        WinHttpSetOption(live(request_), WINHTTP_OPTION_SECURITY_FLAGS, &flags, sizeof flags);
    }
}

void Fetch::setOptions(bool keepAlive) {
    // Name resolution without a time-out of its own: with one, Wine resolves on a pool thread
    // that then stays (a megabyte resident). The deadline of the whole request still bounds it.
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
    // Every check a new connection, as a new visitor's; Windows authentication needs its legs
    // on one, in a session that ends with the request.
    DWORD noKeepAlive = WINHTTP_DISABLE_KEEP_ALIVE;
    if (!keepAlive) {
        WinHttpSetOption(live(request_), WINHTTP_OPTION_DISABLE_FEATURE, &noKeepAlive,
                         sizeof noKeepAlive);
    }
    // Redirects are followed hop by hop in arrive(): WinHTTP's own following sends a location's
    // fragment in the request line (Wine's does).
    DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    WinHttpSetOption(live(request_), WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof never);
    DWORD_PTR context = reinterpret_cast<DWORD_PTR>(&notes_);
    WinHttpSetOption(live(request_), WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context);
    // What a secure connection's failure says of the certificate, and whether a time-out came
    // while the name was looked up.
    WinHttpSetStatusCallback(
        live(request_), OnRequestNews,
        WINHTTP_CALLBACK_FLAG_SECURE_FAILURE | WINHTTP_CALLBACK_FLAG_RESOLVE_NAME, 0);
}

// Sends the request and waits for the answer's headers.
bool Fetch::send(bool post) {
    const bool sent =
        post ? WinHttpSendRequest(live(request_), kJsonContentType, static_cast<DWORD>(-1),
                                  const_cast<char*>(json_->data()),
                                  static_cast<DWORD>(json_->size()),
                                  static_cast<DWORD>(json_->size()), 0)
             : WinHttpSendRequest(live(request_), WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                                  WINHTTP_NO_REQUEST_DATA, 0, 0, 0);
    return sent && mayGoOn() && WinHttpReceiveResponse(live(request_), nullptr) && mayGoOn();
}

// Asks until an answer that is no redirect to follow here; 0, or the system's error number.
DWORD Fetch::arrive(ULONGLONG deadline, Arrival& arrival) {
    const bool post = json_.has_value();
    // Every redirect is followed here, each hop asked without its fragment, credentials only
    // for the address's own server; a POST's are not followed at all. Asked of this machine, a
    // redirect is the site's answer: it runs.
    const bool follow = !post && connectHost_.empty() && followRedirects_;
    std::optional<Target> first;
    const std::optional<WebAddress> asked = WebAddress::Parse(url_);
    std::string hop = asked ? asked->withoutFragment() : url_;
    for (DWORD redirects = 0;; ++redirects) {
        const std::optional<Target> target = TargetOf(hop);
        if (!target) return ERROR_WINHTTP_INVALID_URL;
        if (!first) first = target;
        // Credentials only for the address's own host: a redirect elsewhere goes without.
        const bool withCredentials = first->hasCredentials() && target->sameServer(*first);
        if (const DWORD error = open(*target, withCredentials ? &*first : nullptr, post)) {
            return error;
        }
        if (!send(post)) return lastError();
        if (StatusOf(live(request_)) == HTTP_STATUS_DENIED && target->sameServer(*first)) {
            if (const DWORD error = authenticate(*target, *first, post)) return error;
        }
        const std::optional<std::string> location = RedirectLocation(live(request_));
        if (!location || !follow) {
            arrival.redirects = static_cast<int>(redirects);
            // Not WINHTTP_OPTION_URL: Wine's keeps the first address.
            arrival.address = hop;
            if (location && !location->empty()) arrival.location = ResolveLocation(hop, *location);
            return 0;
        }
        if (location->empty()) return ERROR_WINHTTP_HEADER_NOT_FOUND;
        if (redirects >= kMaxRedirects) return ERROR_WINHTTP_REDIRECT_FAILED;
        if (GetTickCount64() > deadline) return ERROR_WINHTTP_TIMEOUT;
        const std::string next = ResolveLocation(hop, *location);
        const std::optional<WebAddress> nextAddress = WebAddress::Parse(next);
        hop = nextAddress ? nextAddress->withoutFragment() : next;
        std::lock_guard<std::mutex> lock(mutex_);
        closeHandles();
    }
}

DWORD Fetch::authenticate(const Target& target, const Target& first, bool post) {
    if (!first.hasCredentials() && !windowsLogon_) return 0;
    DWORD supported = 0;
    DWORD preferred = 0;
    DWORD authTarget = 0;
    if (!WinHttpQueryAuthSchemes(live(request_), &supported, &preferred, &authTarget) ||
        authTarget != WINHTTP_AUTH_TARGET_SERVER) {
        return 0;
    }
    // An account of the address goes by NTLM where it is offered; the monitor's own by the
    // scheme the server prefers of the two.
    const bool ntlm = (supported & WINHTTP_AUTH_SCHEME_NTLM) != 0;
    const bool negotiate = (supported & WINHTTP_AUTH_SCHEME_NEGOTIATE) != 0;
    if (!ntlm && !negotiate) return 0;
    const DWORD scheme = first.hasCredentials()
                             ? (ntlm ? WINHTTP_AUTH_SCHEME_NTLM : WINHTTP_AUTH_SCHEME_NEGOTIATE)
                         : (negotiate && (preferred == WINHTTP_AUTH_SCHEME_NEGOTIATE || !ntlm))
                             ? WINHTTP_AUTH_SCHEME_NEGOTIATE
                             : WINHTTP_AUTH_SCHEME_NTLM;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closeHandles();
    }
    if (!keep(authSession_, OpenSession())) {
        return lastError();
    }
    if (const DWORD error = open(target, nullptr, post)) return error;
    if (first.hasCredentials()) {
        WinHttpSetCredentials(live(request_), WINHTTP_AUTH_TARGET_SERVER, scheme,
                              first.user.c_str(), first.password.c_str(), nullptr);
        account_ = Narrow(first.user, CP_ACP);
    } else {
        // The monitor's own account, toward this request's host only: never a redirect's.
        DWORD low = WINHTTP_AUTOLOGON_SECURITY_LEVEL_LOW;
        WinHttpSetOption(live(request_), WINHTTP_OPTION_AUTOLOGON_POLICY, &low, sizeof low);
        WinHttpSetCredentials(live(request_), WINHTTP_AUTH_TARGET_SERVER, scheme, nullptr, nullptr,
                              nullptr);
    }
    authentication_ = scheme == WINHTTP_AUTH_SCHEME_NTLM ? "NTLM" : "Negotiate";
    return send(post) ? 0 : lastError();
}

// At most kMaxBody of it; 0, or the system's error number.
DWORD Fetch::readBody(ULONGLONG deadline, std::string& body) {
    for (;;) {
        DWORD available = 0;
        if (!mayGoOn() || !WinHttpQueryDataAvailable(live(request_), &available)) {
            return lastError();
        }
        if (available == 0 || body.size() >= kMaxBody) return 0;
        if (GetTickCount64() > deadline) return ERROR_WINHTTP_TIMEOUT;
        available = static_cast<DWORD>(std::min<std::size_t>(available, kMaxBody - body.size()));
        const std::size_t offset = body.size();
        body.resize(offset + available);
        DWORD read = 0;
        if (!mayGoOn() ||
            !WinHttpReadData(live(request_), body.data() + offset, available, &read)) {
            return lastError();
        }
        body.resize(offset + read);
        if (read == 0) return 0;
    }
}

HttpAnswer Fetch::request() {
    const ULONGLONG start = GetTickCount64();
    const ULONGLONG deadline = start + timeoutMilliseconds_;
    const auto finished = [&](HttpAnswer answer) {
        answer.milliseconds = static_cast<int>(GetTickCount64() - start);
        return answer;
    };
    const auto fail = [&](DWORD code) {
        HttpAnswer failed = FailedAnswer(code, notes_.certificate);
        failed.failure = WithNameLookup(failed.failure, notes_.lookingUpName);
        return finished(std::move(failed));
    };
    if (!session_) return fail(ERROR_WINHTTP_INCORRECT_HANDLE_TYPE);
    Arrival arrival;
    if (const DWORD error = arrive(deadline, arrival)) return fail(error);
    // Asked while the connection is surely there.
    std::optional<CertificateEnd> certificate = CertificateOf(live(request_));
    const DWORD status = StatusOf(live(request_));
    std::string body;
    if (const DWORD error = readBody(deadline, body)) return fail(error);
    // An answer cut short is no answer, whatever part of the page came.
    const std::optional<unsigned long long> announced = AnnouncedLength(live(request_));
    if (announced && body.size() < kMaxBody && body.size() < *announced &&
        status != HTTP_STATUS_NO_CONTENT && status != HTTP_STATUS_NOT_MODIFIED) {
        return fail(ERROR_WINHTTP_CONNECTION_ERROR);
    }
    HttpAnswer answer;
    answer.redirects = arrival.redirects;
    answer.authentication = authentication_;
    answer.account = account_;
    answer.finalUrl = std::move(arrival.address);
    answer.location = std::move(arrival.location);
    // Compressed whether it was asked for or not: judged as the page a browser shows.
    std::optional<std::string> page =
        DecodeContent(ContentEncoding(live(request_)), body, kMaxBody);
    if (!page) {
        answer.failure = RequestFailure::UndecodableBody;
        answer.body = std::move(body);
        return finished(std::move(answer));
    }
    answer.body = std::move(*page);
    answer.answered = true;
    answer.status = static_cast<int>(status);
    answer.certificate = std::move(certificate);
    return finished(std::move(answer));
}

}  // namespace brenvolt
