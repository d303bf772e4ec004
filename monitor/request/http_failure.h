// What a failed request was, from the system's error numbers of WinHTTP and of its sockets and
// what a secure connection's failure says of the certificate. Numbers only: tested natively.
#pragma once

#include <cstdint>

#include "monitor/request/web_requests.h"

namespace brenvolt {

// What the system said of a failed secure connection, where it said anything.
struct CertificateProblems {
    bool untrustedIssuer = false;
    bool expired = false;
    bool wrongName = false;
    bool revoked = false;
};

// An unknown number is RequestFailure::Other: the answer keeps the number itself.
RequestFailure FailureOf(std::uint32_t code, const CertificateProblems& certificate = {});

// A time-out while the host's name was still being looked up is the name server's silence: no
// more the site's fault than a name that does not resolve.
RequestFailure WithNameLookup(RequestFailure failure, bool nameLookupUnfinished);

// An answer for a request that failed with the system's number code.
HttpAnswer FailedAnswer(std::uint32_t code, const CertificateProblems& certificate = {});

}  // namespace brenvolt
