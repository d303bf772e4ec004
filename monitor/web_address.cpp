#include "monitor/web_address.h"

#include <algorithm>

namespace brenvolt {

std::string WithoutFragment(std::string_view address) {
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

std::optional<BracketedHost> Ipv6Host(std::string_view address) {
    const std::size_t scheme = address.find("://");
    if (scheme == std::string_view::npos) return std::nullopt;
    const std::size_t hostStart = scheme + 3;
    const std::size_t authorityEnd =
        std::min(address.find_first_of("/?#", hostStart), address.size());
    std::string_view authority = address.substr(hostStart, authorityEnd - hostStart);
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    const std::size_t close = authority.find(']');
    if (authority.empty() || authority[0] != '[' || close == std::string_view::npos) {
        return std::nullopt;
    }
    BracketedHost host{std::string(authority.substr(0, close + 1)), 0};
    const std::string_view rest = authority.substr(close + 1);
    if (rest.empty()) {
        const std::string_view name = address.substr(0, scheme);
        host.port = name.size() == 5 && (name[4] == 's' || name[4] == 'S') ? 443 : 80;
    } else if (rest[0] == ':' && rest.size() >= 2 && rest.size() <= 6 &&
               rest.substr(1).find_first_not_of("0123456789") == std::string_view::npos) {
        const int port = std::stoi(std::string(rest.substr(1)));
        host.port = port >= 1 && port <= 65535 ? port : 0;
    }
    return host;
}

}  // namespace brenvolt
