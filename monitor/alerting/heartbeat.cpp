#include "monitor/alerting/heartbeat.h"

#include "monitor/alerting/alert_address.h"
#include "monitor/words/cause_words.h"
#include "monitor/words/heartbeat_texts.h"

namespace brenvolt {

std::string FillHeartbeatAddress(std::string_view address, const HeartbeatFields& fields) {
    return FillPlaceholders(address, {{"{status}", fields.down ? "down" : "up"},
                                      {"{msg}", fields.message},
                                      {"{ping}", std::to_string(fields.pingMilliseconds)}});
}

bool HeartbeatTaken(const HttpAnswer& answer) {
    // A redirect is not followed: the beat did not reach what it points to.
    return answer.answered && answer.status >= 200 && answer.status < 300;
}

std::string HeartbeatAnswerText(const HttpAnswer& answer) {
    return answer.answered ? "HTTP " + std::to_string(answer.status) : RequestFailureText(answer);
}

void Heartbeat::beat(const std::string& heartbeatUrl, Occasion occasion,
                     const HeartbeatFields& fields) {
    takeAnswer();
    if (heartbeatUrl.empty()) {
        waiting_.clear();
        return;
    }
    host_ = AddressHost(heartbeatUrl);
    sendWaiting();
    // A dead man's switch hears nothing while the site is down.
    if (fields.down && heartbeatUrl.find("{status}") == std::string::npos) return;
    const std::int64_t now = clock_.steadyMilliseconds();
    const bool change = occasion != Occasion::Check;
    if (!change &&
        (!waiting_.empty() || (lastSteady_ && now - *lastSteady_ < kHeartbeatEveryMilliseconds))) {
        return;
    }
    const std::string address = FillHeartbeatAddress(heartbeatUrl, fields);
    if (!send(address, change)) {
        if (change) waiting_.push_back({address, fields.down});
        // Of the same state only the latest waits; and never more than one of each.
        for (std::size_t i = 0; i + 1 < waiting_.size(); ++i) {
            if (waiting_[i].down == waiting_.back().down) {
                waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
    }
    if (occasion == Occasion::Stop) {
        // The last word waits for what is under way, within what a stop is given.
        web_.waitForHeartbeat(kHeartbeatStopWaitMilliseconds);
        takeAnswer();
        sendWaiting();
        if (!waiting_.empty()) {
            journal_.logEvent(EventSeverity::Warning, texts::HeartbeatsNotSent(host_));
            waiting_.clear();
            return;
        }
        web_.waitForHeartbeat(kHeartbeatStopWaitMilliseconds);
        takeAnswer();
    }
}

bool Heartbeat::send(const std::string& address, bool change) {
    // A change goes after those that waited before it.
    if (change && !waiting_.empty()) return false;
    if (!web_.startHeartbeat(address, kHeartbeatTimeoutSeconds)) return false;
    lastSteady_ = clock_.steadyMilliseconds();
    return true;
}

void Heartbeat::sendWaiting() {
    // One at a time: the next when this one ended.
    if (!waiting_.empty() &&
        web_.startHeartbeat(waiting_.front().address, kHeartbeatTimeoutSeconds)) {
        lastSteady_ = clock_.steadyMilliseconds();
        waiting_.pop_front();
    }
}

void Heartbeat::takeAnswer() {
    const std::optional<HttpAnswer> answer = web_.heartbeatAnswer();
    if (!answer) return;
    const bool taken = HeartbeatTaken(*answer);
    if (!taken && !failing_) {
        journal_.logEvent(EventSeverity::Warning,
                          texts::HeartbeatFailed(host_, HeartbeatAnswerText(*answer)));
    } else if (taken && failing_) {
        journal_.log(texts::HeartbeatWorksAgain(host_));
    }
    failing_ = !taken;
}

}  // namespace brenvolt
