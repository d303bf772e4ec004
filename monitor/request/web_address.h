// A web address taken apart once, for every place that asks for it, names it or follows it:
// scheme://user:password@host:port/path?query#fragment.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brenvolt {

struct WebAddress {
    std::string scheme;                   // as written ("http", "HTTPS")
    std::optional<std::string> userInfo;  // "user:password", without its "@"
    std::string host;                     // as written: a name, an IPv4 or "[::1]"
    std::optional<std::string> portText;  // what follows the host's ":", if it has one
    std::string path;                     // from its "/"; empty when there is none
    std::optional<std::string> query;     // without its "?"
    std::optional<std::string> fragment;  // without its "#"

    // An address with a scheme and "//". The credentials end at the last "@" before the first
    // "/" after the host, as WinHTTP reads them, so that a "?" or "#" in a password stays in the
    // password; without an "@" there the host ends at the first "/", "?" or "#".
    static std::optional<WebAddress> Parse(std::string_view text);

    bool secure() const;       // https
    bool httpOrHttps() const;  // a scheme the monitor can ask
    // The port the address names, or the scheme's own; 0 when the digits are no port from 1 to
    // 65535 or the scheme has none.
    int port() const;
    std::string hostName() const;  // without the brackets of an IPv6 literal
    std::string user() const;      // before the first ":" of the credentials, %XX undone
    std::string password() const;  // after it, %XX undone

    std::string authority() const;        // host and ":port", without the credentials
    std::string origin() const;           // "scheme://" and the authority
    std::string pathAndQuery() const;     // what a request asks for: "/" at least
    std::string text() const;             // the whole address again, as written
    std::string withoutUserInfo() const;  // for the log, the report and a message
    std::string withoutFragment() const;  // what is sent: the fragment names a place in the page
};

// The address for people to read: without "user:password@", whatever it holds. A text that is
// no address stays as it is: no request could carry credentials from it.
std::string WithoutCredentials(std::string_view address);
// Whether the address's user part names a Windows account: "DOMAIN%5Cuser" or "DOMAIN\\user".
bool HasWindowsAccount(std::string_view address);

// "localhost", 127.0.0.0/8 written out, or [::1]: a host that is this machine by its name alone.
bool IsLoopbackHost(std::string_view host);

// Where a redirect's Location leads from base (RFC 3986, section 5.2), with dot segments
// removed; the location's fragment, if any, is kept.
std::string ResolveLocation(std::string_view base, std::string_view location);

// The host an address names, without credentials and brackets ("::1"), and its port, the
// scheme's own when it names none; nothing without a scheme or with a port that is no number
// from 1 to 65535.
struct HostAndPort {
    std::string host;
    int port = 0;
};
std::optional<HostAndPort> HostAndPortOf(std::string_view address);

}  // namespace brenvolt
