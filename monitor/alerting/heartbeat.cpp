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
    if (heartbeatUrl.empty()) return;
    // A dead man's switch hears nothing while the site is down.
    if (fields.down && heartbeatUrl.find("{status}") == std::string::npos) return;
    const std::int64_t now = clock_.steadyMilliseconds();
    if (occasion == Occasion::Check && lastSteady_ &&
        now - *lastSteady_ < kHeartbeatEveryMilliseconds) {
        return;
    }
    const std::string address = FillHeartbeatAddress(heartbeatUrl, fields);
    if (!web_.startHeartbeat(address, kHeartbeatTimeoutSeconds)) return;  // one under way
    lastSteady_ = now;
    host_ = AddressHost(heartbeatUrl);
    if (occasion == Occasion::Stop) {
        web_.waitForHeartbeat(kHeartbeatStopWaitMilliseconds);
        takeAnswer();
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
