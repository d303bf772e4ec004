/*
 * Builds the gateway address that is requested, and a short form of it for the log.
 * FillGatewayAddress names three placeholders and FillPlaceholders puts PercentEncode's output in
 * their place, so an & or # in a message cannot change how the address is divided.
 */
#include "monitor/alerting/alert_address.h"

#include "monitor/request/web_address.h"

namespace brenvolt {

std::string PercentEncode(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        // A plain char may be negative above 0x7F, and the shift below would then index outside
        // kHex. As unsigned, 0xE9 gives "%E9".
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                                byte == '_' || byte == '~';
        if (unreserved) {
            encoded.push_back(c);
        } else {
            encoded.push_back('%');
            encoded.push_back(kHex[byte >> 4]);
            encoded.push_back(kHex[byte & 0x0F]);
        }
    }
    return encoded;
}

std::string FillPlaceholders(std::string_view address, std::initializer_list<Placeholder> values) {
    std::string filled;
    std::size_t position = 0;
    while (position < address.size()) {
        bool replaced = false;
        for (const Placeholder& placeholder : values) {
            // The first matching name wins, and its value is not searched again. A name must not
            // be empty: it would match everywhere and position would never advance.
            if (address.substr(position).starts_with(placeholder.name)) {
                filled += PercentEncode(placeholder.value);
                position += placeholder.name.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) filled.push_back(address[position++]);
    }
    return filled;
}

std::string FillGatewayAddress(std::string_view gateway, const AlertFields& fields) {
    return FillPlaceholders(
        gateway, {{"{msg}", fields.message}, {"{url}", fields.url}, {"{time}", fields.time}});
}

std::string AddressHost(std::string_view address) {
    if (const std::optional<WebAddress> parts = WebAddress::Parse(address)) return parts->origin();
    // An address that does not parse is cut before its path, query or fragment: "gw/send?k=1"
    // gives "gw".
    return std::string(address.substr(0, address.find_first_of("/?#")));
}

}  // namespace brenvolt
