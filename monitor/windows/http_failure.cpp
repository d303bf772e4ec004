/*
 * Turns an error number from a failed fetch into the text for the log. Numbers with the same
 * meaning for the reader share one text, and a number without its own case is handed to
 * texts::NetworkError. The certificate's problems matter for just the two general secure-channel
 * numbers, where they pick a more exact text.
 */
#include "monitor/windows/http_failure.h"

#include "monitor/monitor_texts.h"

namespace brenvolt {

std::string HttpFailureText(std::uint32_t code, const CertificateProblems& certificate) {
    switch (code) {
        case 12002:  // ERROR_WINHTTP_TIMEOUT
        case 10060:  // WSAETIMEDOUT
            return texts::kTimedOut;
        case 12029:  // ERROR_WINHTTP_CANNOT_CONNECT
            return texts::kCannotConnect;
        case 12007:  // ERROR_WINHTTP_NAME_NOT_RESOLVED
            return texts::kNameNotResolved;
        case 12030:  // ERROR_WINHTTP_CONNECTION_ERROR
            return texts::kConnectionBroken;
        case 10054:  // WSAECONNRESET
            return texts::kConnectionReset;
        case 12005:  // ERROR_WINHTTP_INVALID_URL
        case 12006:  // ERROR_WINHTTP_UNRECOGNIZED_SCHEME
            return texts::kInvalidAddress;
        case 12156:  // ERROR_WINHTTP_REDIRECT_FAILED
            return texts::kRedirectLoop;
        case 12150:  // ERROR_WINHTTP_HEADER_NOT_FOUND: a redirect without Location
            return texts::kRedirectWithoutTarget;
        case 12152:  // ERROR_WINHTTP_INVALID_SERVER_RESPONSE
            return texts::kNotHttp;
        case 12045:  // ERROR_WINHTTP_SECURE_INVALID_CA
            return texts::kUntrustedIssuer;
        case 12037:  // ERROR_WINHTTP_SECURE_CERT_DATE_INVALID
            return texts::kCertificateDate;
        case 12038:  // ERROR_WINHTTP_SECURE_CERT_CN_INVALID
            return texts::kCertificateName;
        case 12157:  // ERROR_WINHTTP_SECURE_CHANNEL_ERROR
        case 12175:  // ERROR_WINHTTP_SECURE_FAILURE
            // The order decides when several flags are set: a certificate both expired and from an
            // untrusted issuer is reported by its issuer. The inner calls pass a number with its
            // own case above, so they return at once and go no deeper. Revocation has no number
            // here and returns its text directly.
            if (certificate.untrustedIssuer) return HttpFailureText(12045);
            if (certificate.expired) return HttpFailureText(12037);
            if (certificate.wrongName) return HttpFailureText(12038);
            if (certificate.revoked) return texts::kCertificateRevoked;
            return texts::kSecureFailure;
        default:
            return texts::NetworkError(code);
    }
}

}  // namespace brenvolt
