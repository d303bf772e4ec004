// The parts of a web address the monitor changes before it asks for it or writes it down.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brenvolt {

// Without "#..." : the fragment names a place in the page and is never sent to the server.
std::string WithoutFragment(std::string_view address);

// Without "user:password@" before the host: for the log and the text message.
std::string WithoutCredentials(std::string_view address);

// Where a redirect's Location leads from base: an absolute address as it is, one beginning
// "//", "/" or "?" on base's scheme, host or path, any other relative to base's folder.
std::string ResolveLocation(std::string_view base, std::string_view location);

// An IPv6 literal in brackets, "[::1]", and the port after it; nothing when the address's host
// is not one. The port is the scheme's own when the address names none, 0 when it is not a
// number from 1 to 65535.
struct BracketedHost {
    std::string host;  // with its brackets
    int port = 0;
};
std::optional<BracketedHost> Ipv6Host(std::string_view address);

// The host an address names, without credentials and brackets ("::1"), and its port, the
// scheme's own when it names none; nothing without a scheme or with a port that is no number
// from 1 to 65535.
struct HostAndPort {
    std::string host;
    int port = 0;
};
std::optional<HostAndPort> HostAndPortOf(std::string_view address);

}  // namespace brenvolt
