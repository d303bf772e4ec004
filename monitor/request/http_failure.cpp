/*
 * Turns the system's error numbers into the monitor's own kinds of failure. FailureOf maps the
 * number and asks the certificate flags only for the general secure-channel errors; FailedAnswer
 * puts the result and the number into an answer. WithNameLookup is a separate step that refines a
 * time-out, and FailedAnswer does not apply it.
 */
#include "monitor/request/http_failure.h"

namespace brenvolt {

RequestFailure FailureOf(std::uint32_t code, const CertificateProblems& certificate) {
    switch (code) {
        case 12002:  // ERROR_WINHTTP_TIMEOUT
        case 10060:  // WSAETIMEDOUT
            return RequestFailure::TimedOut;
        case 12029:  // ERROR_WINHTTP_CANNOT_CONNECT
            return RequestFailure::CannotConnect;
        case 12007:  // ERROR_WINHTTP_NAME_NOT_RESOLVED
            return RequestFailure::NameNotResolved;
        case 12030:  // ERROR_WINHTTP_CONNECTION_ERROR
            return RequestFailure::ConnectionBroken;
        case 10054:  // WSAECONNRESET
            return RequestFailure::ConnectionReset;
        case 12005:  // ERROR_WINHTTP_INVALID_URL
        case 12006:  // ERROR_WINHTTP_UNRECOGNIZED_SCHEME
            return RequestFailure::InvalidAddress;
        case 12156:  // ERROR_WINHTTP_REDIRECT_FAILED
            return RequestFailure::RedirectLoop;
        case 12150:  // ERROR_WINHTTP_HEADER_NOT_FOUND: a redirect without Location
            return RequestFailure::RedirectWithoutTarget;
        case 12152:  // ERROR_WINHTTP_INVALID_SERVER_RESPONSE
            return RequestFailure::NotHttp;
        case 12045:  // ERROR_WINHTTP_SECURE_INVALID_CA
            return RequestFailure::UntrustedIssuer;
        case 12037:  // ERROR_WINHTTP_SECURE_CERT_DATE_INVALID
            return RequestFailure::CertificateDate;
        case 12038:  // ERROR_WINHTTP_SECURE_CERT_CN_INVALID
            return RequestFailure::CertificateName;
        case 12157:  // ERROR_WINHTTP_SECURE_CHANNEL_ERROR
        case 12175:  // ERROR_WINHTTP_SECURE_FAILURE
            // These two numbers do not say what was wrong, so the flags decide, first match first:
            // a certificate both untrusted and expired gives UntrustedIssuer. With no flag set the
            // result is SecureFailure.
            if (certificate.untrustedIssuer) return RequestFailure::UntrustedIssuer;
            if (certificate.expired) return RequestFailure::CertificateDate;
            if (certificate.wrongName) return RequestFailure::CertificateName;
            if (certificate.revoked) return RequestFailure::CertificateRevoked;
            return RequestFailure::SecureFailure;
        default:
            return RequestFailure::Other;
    }
}

RequestFailure WithNameLookup(RequestFailure failure, bool nameLookupUnfinished) {
    // Code 12002 with the lookup unfinished becomes NameServerSilent; a failure of another kind is
    // kept even then.
    if (failure == RequestFailure::TimedOut && nameLookupUnfinished)
        return RequestFailure::NameServerSilent;
    return failure;
}

HttpAnswer FailedAnswer(std::uint32_t code, const CertificateProblems& certificate) {
    HttpAnswer answer;
    answer.failure = FailureOf(code, certificate);
    // Kept for mapped numbers too, since several share one kind: 12002 and 10060 are both
    // TimedOut.
    answer.systemCode = code;
    return answer;
}

}  // namespace brenvolt
