// The SMS gateway address with the alert filled in.
#pragma once

#include <initializer_list>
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

struct Placeholder {
    std::string_view name;  // "{msg}"
    std::string_view value;
};
// Each placeholder replaced by its value, percent-encoded; the rest as it is.
std::string FillPlaceholders(std::string_view address, std::initializer_list<Placeholder> values);

// Replaces {msg}, {url} and {time} with the percent-encoded fields; an address without them
// stays as it is.
std::string FillGatewayAddress(std::string_view gateway, const AlertFields& fields);

// The scheme and host of an address, for the log: the rest may hold the gateway's credentials.
std::string AddressHost(std::string_view address);

}  // namespace brenvolt
