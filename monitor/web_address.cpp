/*
 * Takes web addresses apart by searching the text, without decoding anything. The functions share
 * one reading: the host part starts after "://", ends at the first "/", "?" or "#", and its last
 * "@" ends the credentials. On that reading rest both the edited addresses and the host and port
 * lookups, where the bracketed IPv6 form is tried before the plain one.
 */
#include "monitor/web_address.h"

#include <algorithm>
#include <utility>

namespace brenvolt {

std::string WithoutFragment(std::string_view address) {
    // Without a "#", find gives npos and substr keeps the whole address.
    return std::string(address.substr(0, address.find('#')));
}

std::string WithoutCredentials(std::string_view address) {
    const std::size_t scheme = address.find("://");
    const std::size_t hostStart = scheme == std::string_view::npos ? 0 : scheme + 3;
    const std::size_t hostEnd = std::min(address.find_first_of("/?#", hostStart), address.size());
    const std::size_t at = address.substr(0, hostEnd).rfind('@');
    if (at == std::string_view::npos || at < hostStart) return std::string(address);
    return std::string(address.substr(0, hostStart)) + std::string(address.substr(at + 1));
}

std::string ResolveLocation(std::string_view base, std::string_view location) {
    location = location.substr(0, location.find('#'));
    const std::size_t colon = location.find(':');
    // A colon counts as a scheme's only before any "/" or "?": "page?t=10:30" is still relative.
    if (colon != std::string_view::npos &&
        location.substr(0, colon).find_first_of("/?") == std::string_view::npos) {
        return std::string(location);  // has a scheme of its own
    }
    const std::size_t scheme = base.find("://");
    const std::size_t hostStart = scheme == std::string_view::npos ? 0 : scheme + 3;
    const std::size_t pathStart = std::min(base.find_first_of("/?#", hostStart), base.size());
    // Must come before the test for "/", which such a location would pass too.
    if (location.starts_with("//")) {
        return std::string(base.substr(0, hostStart - 2)) + std::string(location);
    }
    if (location.starts_with("/")) {
        return std::string(base.substr(0, pathStart)) + std::string(location);
    }
    const std::size_t queryStart = std::min(base.find_first_of("?#", pathStart), base.size());
    if (location.starts_with("?")) {
        return std::string(base.substr(0, queryStart)) + std::string(location);
    }
    const std::string_view path = base.substr(pathStart, queryStart - pathStart);
    const std::size_t folderEnd = path.rfind('/');
    const std::string folder =
        folderEnd == std::string_view::npos ? "/" : std::string(path.substr(0, folderEnd + 1));
    return std::string(base.substr(0, pathStart)) + folder + std::string(location);
}

namespace {

// What follows the host: nothing (the scheme's port), ":port", or anything else (0).
int PortAfterHost(std::string_view scheme, std::string_view rest) {
    if (rest.empty()) return scheme.size() == 5 && (scheme[4] == 's' || scheme[4] == 'S') ? 443 : 80;
    // A colon and one to five digits: this keeps signs and spaces from stoi and its number within
    // int; 99999 gets through here and is refused by the range below.
    if (rest[0] != ':' || rest.size() < 2 || rest.size() > 6 ||
        rest.substr(1).find_first_not_of("0123456789") != std::string_view::npos) {
        return 0;
    }
    const int port = std::stoi(std::string(rest.substr(1)));
    return port >= 1 && port <= 65535 ? port : 0;
}

// The scheme and the host with its port, without "user:password@"; nothing without a scheme.
std::optional<std::pair<std::string_view, std::string_view>> SchemeAndAuthority(
    std::string_view address) {
    const std::size_t scheme = address.find("://");
    if (scheme == std::string_view::npos) return std::nullopt;
    const std::size_t hostStart = scheme + 3;
    const std::size_t authorityEnd =
        std::min(address.find_first_of("/?#", hostStart), address.size());
    std::string_view authority = address.substr(hostStart, authorityEnd - hostStart);
    // The last "@" counts, so one inside a password does not cut the host short.
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    // Both views point into the caller's address and are good only as long as that text lives.
    return std::pair{address.substr(0, scheme), authority};
}

}  // namespace

std::optional<BracketedHost> Ipv6Host(std::string_view address) {
    const auto parts = SchemeAndAuthority(address);
    if (!parts) return std::nullopt;
    const auto [scheme, authority] = *parts;
    const std::size_t close = authority.find(']');
    if (authority.empty() || authority[0] != '[' || close == std::string_view::npos) {
        return std::nullopt;
    }
    // A bad port still gives the host, with port 0, so that callers can tell it from an address
    // that is no IPv6 literal.
    return BracketedHost{std::string(authority.substr(0, close + 1)),
                         PortAfterHost(scheme, authority.substr(close + 1))};
}

std::optional<HostAndPort> HostAndPortOf(std::string_view address) {
    // Brackets go first: the search for a colon below would cut "[::1]" down to "[".
    if (const std::optional<BracketedHost> literal = Ipv6Host(address)) {
        if (literal->port == 0) return std::nullopt;
        return HostAndPort{literal->host.substr(1, literal->host.size() - 2), literal->port};
    }
    const auto parts = SchemeAndAuthority(address);
    if (!parts) return std::nullopt;
    const auto [scheme, authority] = *parts;
    const std::size_t colon = std::min(authority.find(':'), authority.size());
    const int port = PortAfterHost(scheme, authority.substr(colon));
    if (port == 0) return std::nullopt;
    return HostAndPort{std::string(authority.substr(0, colon)), port};
}

}  // namespace brenvolt
