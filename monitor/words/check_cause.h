// Why a check failed, as facts: its kind with the numbers that go with it. Decisions are made
// on the kind; the words are made last, where the cause is shown (cause_words.h).
#pragma once

#include <cstdint>
#include <string>

#include "monitor/request/web_requests.h"

namespace brenvolt {

enum class CauseKind {
    Unreachable,     // no answer the monitor can judge: failure says why
    HttpStatus,      // the answer's status is none that passes
    Authentication,  // HTTP 401: the page asks who is asking; no repair mends credentials
    KeywordMissing,  // an answer that passes without the keyword in it
    ForbiddenText,   // an answer that holds a text it must not: text says which
    ProcessorHigh,   // the processor's load at or above its threshold
    MemoryHigh,      // the memory's load at or above its threshold
};

struct CheckCause {
    CauseKind kind = CauseKind::Unreachable;
    RequestFailure failure = RequestFailure::None;
    std::uint32_t systemCode = 0;  // the system's own number for a failure it only numbered
    int status = 0;
    int milliseconds = 0;
    int percent = 0;  // the load, for ProcessorHigh and MemoryHigh
    // The text found, for ForbiddenText; the scheme the request logged on with and was refused,
    // for Authentication.
    std::string text{};

    // The same cause whatever its figures: a change of cause is one of kind, status or
    // failure, not of the time a request took or of a load's percent.
    // Whether restarting, recycling or running a program could mend it.
    bool repairable() const { return kind != CauseKind::Authentication; }

    bool sameAs(const CheckCause& other) const {
        return kind == other.kind && status == other.status && failure == other.failure &&
               systemCode == other.systemCode && text == other.text;
    }
};

}  // namespace brenvolt
