#include "monitor/web_address.h"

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

}  // namespace brenvolt
