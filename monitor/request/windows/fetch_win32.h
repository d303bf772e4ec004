// One request of the monitor over WinHTTP, with its redirects and its body, shared by the thread
// that performs it and the one that waits for it.
#pragma once

#include <windows.h>

#include <winhttp.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

#include "monitor/request/http_failure.h"
#include "monitor/request/web_requests.h"
#include "platform/unique_handle.h"
#include "platform/unique_internet_handle.h"

namespace brenvolt {

// Where one request of a check goes.
struct Target {
    std::wstring host;  // an IPv6 literal with its brackets
    INTERNET_PORT port = 0;
    std::wstring path;  // with the query
    bool secure = false;
    std::wstring user;
    std::wstring password;

    bool hasCredentials() const { return !user.empty() || !password.empty(); }
    // A Windows account ("DOMAIN\\user"): never sent as basic authentication before the server
    // says which schemes it takes.
    bool windowsAccount() const { return user.find(L'\\') != std::wstring::npos; }
    bool sameServer(const Target& other) const;
};

// Nothing when the address is none the monitor can ask: no http or https, no host, no port.
std::optional<Target> TargetOf(const std::string& url);

// A WinHTTP session as the monitor's requests have it: its user agent, the system's proxy.
HINTERNET OpenSession();

// What WinHTTP tells of a request while it performs it.
struct RequestNotes {
    CertificateProblems certificate;  // what a secure connection's failure says
    // The host's name is being looked up: set and cleared on the performing thread, read by
    // the one that waits when it gives up.
    std::atomic<bool> lookingUpName{false};
};

// Only the performing thread closes the handles while it performs: a handle closed by the other
// between its check and its call could be given to the next request, whose data it would then
// read. A cancel marks the request; the performing thread looks before each step, its step
// under way ends by its time-outs, and it closes the handles then. A request not yet
// performed, or done, is closed by whoever cancels.
class Fetch {
  public:
    // timeoutMilliseconds: for every step of the request, and for the body altogether.
    // json: sent by POST when there is one.
    Fetch(HINTERNET session, std::string url, std::optional<std::string> json,
          DWORD timeoutMilliseconds);
    Fetch(const Fetch&) = delete;
    Fetch& operator=(const Fetch&) = delete;

    // Before perform: connect to this host instead of the address's, which goes in the Host
    // header; redirects are not followed, and a certificate's name is not judged.
    void connectTo(std::wstring host) { connectHost_ = std::move(host); }
    // Before perform: a redirect is the answer, with its Location; none is followed.
    void followNoRedirect() { followRedirects_ = false; }
    // Before perform: a 401 of the address's own server that offers Negotiate or NTLM is
    // answered with the monitor's own account (WinHTTP's automatic logon, for that request).
    void allowWindowsLogon() { windowsLogon_ = true; }
    HANDLE done() const { return done_.get(); }
    void perform();
    HttpAnswer answer();
    void cancel();
    // What a time-out at this moment was: the name server's silence, or the time-out itself.
    RequestFailure timedOut() const {
        return WithNameLookup(RequestFailure::TimedOut, notes_.lookingUpName);
    }

  private:
    // Where the redirects led, and how many there were.
    struct Arrival {
        std::string address;
        int redirects = 0;
        std::string location;  // a POST's redirect, not followed
    };

    bool keep(UniqueInternetHandle& slot, HINTERNET handle);
    bool mayGoOn();
    HINTERNET live(const UniqueInternetHandle& slot);
    void closeHandles();
    DWORD lastError();
    DWORD open(const Target& target, const Target* credentials, bool post);
    // After a 401 of the address's own server: asked again with Windows authentication where
    // it offers it and the monitor may (an account in the address, or windowsLogon_), on one
    // connection of a session of its own that ends with the request. 0 when it was not asked
    // again or was answered, else the system's error number.
    DWORD authenticate(const Target& target, const Target& first, bool post);
    // The Host header and the certificate's name for a request to connectHost_.
    void askAsTheSite(const Target& target);
    void setOptions(bool keepAlive = false);
    bool send(bool post);
    DWORD arrive(ULONGLONG deadline, Arrival& arrival);
    DWORD readBody(ULONGLONG deadline, std::string& body);
    HttpAnswer request();

    const HINTERNET session_;
    const std::string url_;
    const std::optional<std::string> json_;
    bool followRedirects_ = true;
    bool windowsLogon_ = false;
    std::string authentication_;  // the scheme a 401 was answered with
    std::string account_;
    const DWORD timeoutMilliseconds_;
    const UniqueHandle done_;
    std::wstring connectHost_;
    std::mutex mutex_;
    bool cancelled_ = false;
    bool performing_ = false;           // the performing thread is using the handles
    UniqueInternetHandle authSession_;  // of a request asked again with Windows authentication
    UniqueInternetHandle connection_;
    UniqueInternetHandle request_;
    RequestNotes notes_;
    HttpAnswer answer_;
};

}  // namespace brenvolt
