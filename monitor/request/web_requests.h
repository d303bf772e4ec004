// Requests over HTTP as the monitor makes them: the page it watches, and the gateways it tells.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "record/certificate_record.h"

namespace brenvolt {

// The longest a request may take, whatever it is given: connecting, sending, headers, redirects
// and body.
inline constexpr int kMaxRequestSeconds = 10 * 60;

// What kept a request from an answer the monitor can judge. The words for each are made where
// they are said (RequestFailureText), so that a caller can decide on the kind.
enum class RequestFailure {
    None,
    InvalidAddress,
    NameNotResolved,
    NameServerSilent,  // the time-out came while the host's name was still being looked up
    CannotConnect,
    TimedOut,
    ConnectionBroken,  // the connection ended early, or the body was shorter than announced
    ConnectionReset,
    RedirectLoop,
    RedirectWithoutTarget,
    NotHttp,
    UntrustedIssuer,
    CertificateDate,
    CertificateName,
    CertificateRevoked,
    SecureFailure,
    UndecodableBody,
    Cancelled,            // the monitor was told to stop while the request was under way
    EarlierRequestAlive,  // requests given up on still hold the client
    Other,                // systemCode says which
};

struct HttpAnswer {
    bool answered = false;  // false: failure says why
    int status = 0;
    std::string body;
    RequestFailure failure = RequestFailure::None;
    std::uint32_t systemCode = 0;  // the system's own number for the failure, where it gave one
    int milliseconds = 0;
    std::optional<CertificateEnd> certificate;  // when the page came over https
    int redirects = 0;                          // followed on the way to the answer
    std::string finalUrl;                       // the answer's address, after them
    std::string location;  // where a redirect not followed (a POST's) points, resolved
    // How the request said who is asking when the page asked: "NTLM", "Negotiate"; the
    // account named, where the address gave one. Empty when it was not asked.
    std::string authentication{};
    std::string account{};

    bool cancelled() const { return failure == RequestFailure::Cancelled; }
};

// What this machine showed of a page whose host it is.
struct ThisMachineAnswer {
    enum class Found {
        Unknown,          // not this machine, or what listens there cannot be told
        NothingListens,   // the page's port is held by nothing: the site does not run
        StrangerListens,  // the loopback port is another program's: not asked
        Asked,            // the site's own listener answered, or failed to
    };
    Found found = Found::Unknown;
    HttpAnswer answer;  // when asked
};

class WebRequests {
  public:
    virtual ~WebRequests() = default;

    // GET with redirects followed, within the time-out; a stop cancels it.
    virtual HttpAnswer get(const std::string& url, int timeoutSeconds) = 0;
    // The watched page's GET. windowsLogon: a page that asks for Windows authentication (401
    // with Negotiate or NTLM) is answered with the monitor's own account, toward the page's host
    // only; an account in the address is used with NTLM wherever it is offered.
    virtual HttpAnswer getPage(const std::string& url, int timeoutSeconds, bool /*windowsLogon*/) {
        return get(url, timeoutSeconds);
    }
    // POST of a JSON text (UTF-8) as application/json, under the same rules but that it follows
    // no redirect: a robot answers its POST itself, and its body never goes to another host.
    virtual HttpAnswer postJson(const std::string& url, const std::string& json,
                                int timeoutSeconds) = 0;
    // The page asked of this machine itself (127.0.0.1 or ::1, with the page's host name),
    // when its host is this machine and what listens there is the site.
    virtual ThisMachineAnswer askThisMachine(const std::string& /*url*/, int /*timeoutSeconds*/) {
        return {};
    }
    // Starts asking a heartbeat address beside the checks, within timeoutSeconds; false while
    // the last one is still under way (nothing is started then).
    virtual bool startHeartbeat(const std::string& /*url*/, int /*timeoutSeconds*/) {
        return false;
    }
    // The answer of the heartbeat last started, once it came; given once.
    virtual std::optional<HttpAnswer> heartbeatAnswer() { return std::nullopt; }
    // Waits up to milliseconds for the heartbeat under way: at the stop, before the end.
    virtual void waitForHeartbeat(std::int64_t /*milliseconds*/) {}
};

}  // namespace brenvolt
