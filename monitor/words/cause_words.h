// The words for a check's cause and for a request's failure, made once here for every reader:
// the log and the event log, the messages, the report, the heartbeat's {msg} and --check-once.
#pragma once

#include <cstdint>
#include <string>

#include "monitor/words/check_cause.h"
#include "monitor/request/web_requests.h"

namespace brenvolt {

// Why a request had no answer: "超时", "无法连接" ...; a failure the system only numbered as
// "网络错误 <n>".
std::string RequestFailureText(RequestFailure failure, std::uint32_t systemCode);
inline std::string RequestFailureText(const HttpAnswer& answer) {
    return RequestFailureText(answer.failure, answer.systemCode);
}

// "网页无法访问：超时，用时 8000 ms", "网页运行错误：HTTP 500，用时 12 ms", "CPU占用率 97%" ...
std::string CauseWords(const CheckCause& cause);

}  // namespace brenvolt
