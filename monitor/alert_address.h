// The SMS gateway address with the alert filled in.
#pragma once

#include <string>
#include <string_view>

namespace brenvolt {

// Every byte but the unreserved ones (A-Z a-z 0-9 - . _ ~) as %XX.
std::string PercentEncode(std::string_view bytes);

struct AlertFields {
    std::string message;  // each as UTF-8
    std::string url;
    std::string time;
};

// Replaces {msg}, {url} and {time} with the percent-encoded fields; an address without them
// stays as it is.
std::string FillGatewayAddress(std::string_view gateway, const AlertFields& fields);

// The scheme and host of an address, for the log: the rest may hold the gateway's credentials.
std::string AddressHost(std::string_view address);

}  // namespace brenvolt
