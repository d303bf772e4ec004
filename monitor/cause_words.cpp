/*
 * Turns the enumerated reasons for a failed request and the causes a check found into text.
 * CauseWords picks the wording by kind and passes on the numbers that kind carries; for an
 * unreachable page it first gets the inner reason from RequestFailureText.
 */
#include "monitor/cause_words.h"

#include "monitor/monitor_texts.h"

namespace brenvolt {

// The system code enters the text only when no case returns a wording, as for Other; a timeout
// reads the same whatever code came with it. The switch has no default, so a compiler that checks
// enumerations can point out a newly added failure without a case.
std::string RequestFailureText(RequestFailure failure, std::uint32_t systemCode) {
    switch (failure) {
        case RequestFailure::None:
            return {};
        case RequestFailure::InvalidAddress:
            return texts::kInvalidAddress;
        case RequestFailure::NameNotResolved:
            return texts::kNameNotResolved;
        case RequestFailure::CannotConnect:
            return texts::kCannotConnect;
        case RequestFailure::TimedOut:
            return texts::kTimedOut;
        case RequestFailure::ConnectionBroken:
            return texts::kConnectionBroken;
        case RequestFailure::ConnectionReset:
            return texts::kConnectionReset;
        case RequestFailure::RedirectLoop:
            return texts::kRedirectLoop;
        case RequestFailure::RedirectWithoutTarget:
            return texts::kRedirectWithoutTarget;
        case RequestFailure::NotHttp:
            return texts::kNotHttp;
        case RequestFailure::UntrustedIssuer:
            return texts::kUntrustedIssuer;
        case RequestFailure::CertificateDate:
            return texts::kCertificateDate;
        case RequestFailure::CertificateName:
            return texts::kCertificateName;
        case RequestFailure::CertificateRevoked:
            return texts::kCertificateRevoked;
        case RequestFailure::SecureFailure:
            return texts::kSecureFailure;
        case RequestFailure::UndecodableBody:
            return texts::kUndecodableBody;
        case RequestFailure::Cancelled:
            return texts::kCancelled;
        case RequestFailure::EarlierRequestAlive:
            return texts::kEarlierRequestAlive;
        case RequestFailure::Other:
            break;
    }
    return texts::NetworkError(systemCode);
}

// Which fields of the cause are read depends on its kind: the load kinds use percent alone,
// HttpStatus and KeywordMissing use status and milliseconds, and Unreachable uses failure,
// systemCode and milliseconds.
std::string CauseWords(const CheckCause& cause) {
    switch (cause.kind) {
        case CauseKind::Unreachable:
            return texts::PageUnreachable(RequestFailureText(cause.failure, cause.systemCode),
                                          cause.milliseconds);
        case CauseKind::HttpStatus:
            return texts::PageError(cause.status, cause.milliseconds);
        case CauseKind::KeywordMissing:
            return texts::KeywordMissing(cause.status, cause.milliseconds);
        case CauseKind::ProcessorHigh:
            return texts::ProcessorLoad(cause.percent);
        case CauseKind::MemoryHigh:
            return texts::MemoryLoad(cause.percent);
    }
    return {};
}

}  // namespace brenvolt
