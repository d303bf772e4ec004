// Why a page could not be fetched, in words for the log: the system's error numbers of WinHTTP
// and of its sockets, and what a secure connection's failure says of the certificate.
#pragma once

#include <cstdint>
#include <string>

namespace brenvolt {

// What the system said of a failed secure connection, where it said anything.
struct CertificateProblems {
    bool untrustedIssuer = false;
    bool expired = false;
    bool wrongName = false;
    bool revoked = false;
};

// "超时", "重定向循环" ...; an unknown number as "网络错误 <n>".
std::string HttpFailureText(std::uint32_t code, const CertificateProblems& certificate = {});

}  // namespace brenvolt
