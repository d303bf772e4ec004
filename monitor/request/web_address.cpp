#include "monitor/request/web_address.h"

#include <charconv>
#include <vector>

#include "platform/ascii_text.h"

namespace brenvolt {

namespace {

constexpr std::string_view kSchemeEnd = "://";

// The last "@" before the first "/": credentials as WinHTTP reads them.
std::size_t UserInfoEnd(std::string_view afterScheme) {
    // Only "/" bounds the search, so a "?" may stand in a password: in "me:p?w@host/x@y" the user
    // info is "me:p?w" and the "@" in the path is not considered.
    const std::size_t slash = afterScheme.find('/');
    return afterScheme.substr(0, slash).rfind('@');
}

// The path, "?query" and "#fragment" that follow the authority.
void SplitAfterAuthority(std::string_view rest, std::string& path,
                         std::optional<std::string>& query, std::optional<std::string>& fragment) {
    const std::size_t pathEnd = std::min(rest.find_first_of("?#"), rest.size());
    path = rest.substr(0, pathEnd);
    rest.remove_prefix(pathEnd);
    if (rest.starts_with('?')) {
        // The query is cut off before the fragment is looked for, so a "?" after the "#" belongs
        // to the fragment. A lone "?" gives an empty query, not an absent one.
        const std::size_t queryEnd = std::min(rest.find('#'), rest.size());
        query = std::string(rest.substr(1, queryEnd - 1));
        rest.remove_prefix(queryEnd);
    }
    if (rest.starts_with('#')) fragment = std::string(rest.substr(1));
}

}  // namespace

std::optional<WebAddress> WebAddress::Parse(std::string_view text) {
    const std::size_t schemeEnd = text.find(kSchemeEnd);
    if (schemeEnd == std::string_view::npos || schemeEnd == 0 ||
        text.substr(0, schemeEnd).find_first_of("/?#") != std::string_view::npos) {
        return std::nullopt;
    }
    WebAddress address;
    address.scheme = text.substr(0, schemeEnd);
    std::string_view rest = text.substr(schemeEnd + kSchemeEnd.size());
    std::size_t authorityEnd = 0;
    if (const std::size_t at = UserInfoEnd(rest); at != std::string_view::npos) {
        address.userInfo = std::string(rest.substr(0, at));
        rest.remove_prefix(at + 1);
        authorityEnd = std::min(rest.find('/'), rest.size());
    } else {
        authorityEnd = std::min(rest.find_first_of("/?#"), rest.size());
    }
    std::string_view hostAndPort = rest.substr(0, authorityEnd);
    rest.remove_prefix(authorityEnd);
    std::size_t hostEnd = hostAndPort.find(':');
    // The colons inside the brackets of an IPv6 address are not the port's, so the port is looked
    // for after "]". "[::1]:8080" gives the host "[::1]", brackets kept, and the port text "8080";
    // "[::1" and "[::1]x" give nothing.
    if (hostAndPort.starts_with('[')) {
        const std::size_t close = hostAndPort.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        hostEnd = close + 1 < hostAndPort.size() ? close + 1 : std::string_view::npos;
        if (hostEnd != std::string_view::npos && hostAndPort[hostEnd] != ':') return std::nullopt;
    }
    address.host = hostAndPort.substr(0, hostEnd);
    // Kept unchecked, since port() judges it: "host:" has an empty port text, which authority()
    // writes back as it was.
    if (hostEnd != std::string_view::npos) address.portText = hostAndPort.substr(hostEnd + 1);
    SplitAfterAuthority(rest, address.path, address.query, address.fragment);
    return address;
}

bool WebAddress::secure() const {
    return EqualsIgnoringAsciiCase(scheme, "https");
}

bool WebAddress::httpOrHttps() const {
    return secure() || EqualsIgnoringAsciiCase(scheme, "http");
}

// 0 stands for no usable port: a scheme without a default here, or a port text that is not a
// number from 1 to 65535.
int WebAddress::port() const {
    if (!portText || portText->empty()) return secure() ? 443 : httpOrHttps() ? 80 : 0;
    int port = 0;
    const char* end = portText->data() + portText->size();
    const auto [stop, error] = std::from_chars(portText->data(), end, port);
    // The whole text must be the number: "80a" stops early, "99999" is out of range and a number
    // too large for int sets error, so each gives 0.
    if (error != std::errc() || stop != end || port < 1 || port > 65535) return 0;
    return port;
}

std::string WebAddress::hostName() const {
    // Takes the brackets off, so "[::1]" becomes "::1"; authority() keeps them, because the port's
    // colon needs them.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        return host.substr(1, host.size() - 2);
    }
    return host;
}

std::string WebAddress::user() const {
    if (!userInfo) return {};
    return userInfo->substr(0, userInfo->find(':'));
}

std::string WebAddress::password() const {
    if (!userInfo) return {};
    // The first colon divides the two, so "me:a:b" has the user "me" and the password "a:b";
    // without a colon the whole is the user.
    const std::size_t colon = userInfo->find(':');
    return colon == std::string::npos ? std::string() : userInfo->substr(colon + 1);
}

std::string WebAddress::authority() const {
    return portText ? host + ":" + *portText : host;
}

std::string WebAddress::origin() const {
    return scheme + std::string(kSchemeEnd) + authority();
}

std::string WebAddress::pathAndQuery() const {
    std::string asked = path.empty() ? "/" : path;
    if (query) asked += "?" + *query;
    return asked;
}

std::string WebAddress::withoutFragment() const {
    std::string whole = scheme + std::string(kSchemeEnd);
    if (userInfo) whole += *userInfo + "@";
    whole += authority() + path;
    if (query) whole += "?" + *query;
    return whole;
}

std::string WebAddress::text() const {
    return fragment ? withoutFragment() + "#" + *fragment : withoutFragment();
}

std::string WebAddress::withoutUserInfo() const {
    WebAddress shown = *this;
    shown.userInfo.reset();
    return shown.text();
}

std::string WithoutCredentials(std::string_view address) {
    // Text that does not parse comes back as it was given.
    const std::optional<WebAddress> parsed = WebAddress::Parse(address);
    return parsed ? parsed->withoutUserInfo() : std::string(address);
}

namespace {

// A reference's five parts, RFC 3986 appendix B.
struct Reference {
    // For ResolveLocation an absent part is taken from the base, while one that is present but
    // empty replaces it.
    std::optional<std::string> scheme;
    std::optional<std::string> authority;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;
};

Reference SplitReference(std::string_view text) {
    Reference reference;
    const std::size_t colon = text.find(':');
    // A colon counts as the scheme's end only before any "/", "?" or "#": "a/b:c" is a path,
    // "mailto:x" has a scheme.
    if (colon != std::string_view::npos && colon > 0 &&
        text.substr(0, colon).find_first_of("/?#") == std::string_view::npos) {
        reference.scheme = std::string(text.substr(0, colon));
        text.remove_prefix(colon + 1);
    }
    if (text.starts_with("//")) {
        const std::size_t end = std::min(text.find_first_of("/?#", 2), text.size());
        reference.authority = std::string(text.substr(2, end - 2));
        text.remove_prefix(end);
    }
    SplitAfterAuthority(text, reference.path, reference.query, reference.fragment);
    return reference;
}

// The base as a reference; its credentials read as the request reads them.
Reference BaseReference(std::string_view base) {
    // Parse is tried first because it lets a "?" or "#" stand in the user info, where
    // SplitReference would end the authority.
    const std::optional<WebAddress> address = WebAddress::Parse(base);
    if (!address) return SplitReference(base);
    Reference reference;
    reference.scheme = address->scheme;
    reference.authority =
        address->userInfo ? *address->userInfo + "@" + address->authority() : address->authority();
    reference.path = address->path;
    reference.query = address->query;
    reference.fragment = address->fragment;
    return reference;
}

// RFC 3986, section 5.2.4.
std::string RemoveDotSegments(std::string_view input) {
    std::vector<std::string_view> kept;
    bool endsInFolder = false;
    const bool absolute = input.starts_with('/');
    std::size_t at = absolute ? 1 : 0;
    // "<=" lets a path that ends in "/" yield one last empty segment, which keeps its slash: "/a/"
    // stays "/a/".
    while (at <= input.size()) {
        const std::size_t end = std::min(input.find('/', at), input.size());
        const std::string_view segment = input.substr(at, end - at);
        const bool last = end == input.size();
        if (segment == ".") {
            endsInFolder = last;
        } else if (segment == "..") {
            // With nothing left to drop, ".." is ignored: "/../x" gives "/x".
            if (!kept.empty()) kept.pop_back();
            endsInFolder = last;
        } else {
            kept.push_back(segment);
            endsInFolder = false;
        }
        at = end + 1;
    }
    std::string output = absolute ? "/" : "";
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) output += '/';
        output += kept[i];
    }
    if (endsInFolder && !output.empty() && !output.ends_with('/')) output += '/';
    return output;
}

// RFC 3986, section 5.2.3.
std::string Merge(const Reference& base, std::string_view path) {
    if (base.authority && base.path.empty()) return "/" + std::string(path);
    const std::size_t slash = base.path.rfind('/');
    return slash == std::string::npos ? std::string(path)
                                      : base.path.substr(0, slash + 1) + std::string(path);
}

// RFC 3986, section 5.3.
std::string Recomposed(const Reference& parts) {
    std::string text;
    if (parts.scheme) text += *parts.scheme + ":";
    if (parts.authority) text += "//" + *parts.authority;
    text += parts.path;
    if (parts.query) text += "?" + *parts.query;
    if (parts.fragment) text += "#" + *parts.fragment;
    return text;
}

}  // namespace

// The cases go from the most complete location to the least: its own scheme, its own authority,
// its own path, then only a query or fragment. What stands before the first part it has comes from
// the base, and what follows comes from the location.
std::string ResolveLocation(std::string_view base, std::string_view location) {
    const Reference reference = SplitReference(location);
    const Reference from = BaseReference(base);
    Reference target;
    if (reference.scheme) {
        target = reference;
        target.path = RemoveDotSegments(reference.path);
        return Recomposed(target);
    }
    target.scheme = from.scheme;
    // The base's fragment is not passed on.
    target.fragment = reference.fragment;
    if (reference.authority) {
        target.authority = reference.authority;
        target.path = RemoveDotSegments(reference.path);
        target.query = reference.query;
        return Recomposed(target);
    }
    // Here the base's user info goes along as part of its authority; a location with its own
    // authority leaves it behind.
    target.authority = from.authority;
    if (reference.path.empty()) {
        target.path = from.path;
        target.query = reference.query ? reference.query : from.query;
    } else {
        target.path = RemoveDotSegments(
            reference.path.starts_with('/') ? reference.path : Merge(from, reference.path));
        target.query = reference.query;
    }
    return Recomposed(target);
}

std::optional<HostAndPort> HostAndPortOf(std::string_view text) {
    const std::optional<WebAddress> address = WebAddress::Parse(text);
    if (!address || address->port() == 0) return std::nullopt;
    return HostAndPort{address->hostName(), address->port()};
}

bool IsLoopbackHost(std::string_view host) {
    if (EqualsIgnoringAsciiCase(host, "localhost") || host == "[::1]" || host == "::1") return true;
    // Four numbers, the first 127.
    if (!host.starts_with("127.")) return false;
    int dots = 0;
    for (const char c : host) {
        if (c == '.') {
            ++dots;
        } else if (c < '0' || c > '9') {
            return false;
        }
    }
    return dots == 3;
}

bool HasWindowsAccount(std::string_view address) {
    const std::optional<WebAddress> parsed = WebAddress::Parse(address);
    return parsed && parsed->user().find('\\') != std::string::npos;
}

}  // namespace brenvolt
