/*
 * Looks for an explanation of a failed page request that lies outside the site itself, and returns
 * the first one found. The site is asked again from this machine, then the witness address is
 * asked; a default HeldBack means that nothing was found.
 */
#include "monitor/second_look.h"

#include "monitor/check_verdict.h"
#include "monitor/second_look_texts.h"

namespace brenvolt {
namespace {

// The site answered from this machine: with a page that passes, or a redirect (it runs).
bool BindingAnswers(MonitorSystem& system, const MonitorSettings& settings,
                    const HttpAnswer& answer) {
    if (!answer.answered) return false;
    // Settled before JudgeCheck, so a redirect counts whatever the keyword is.
    if (answer.status >= 300 && answer.status < 400) return true;
    const CheckVerdict verdict =
        JudgeCheck(answer, MachineLoad{}, settings, system.toUtf8(settings.keyword));
    return verdict.pageFailure.empty();
}

}  // namespace

bool IsReachFailure(RequestFailure failure) {
    switch (failure) {
        case RequestFailure::NameNotResolved:
        case RequestFailure::CannotConnect:
        case RequestFailure::TimedOut:
        case RequestFailure::ConnectionBroken:
        case RequestFailure::ConnectionReset:
            return true;
        default:
            return false;
    }
}

HeldBack LookAgain(MonitorSystem& system, const MonitorSettings& settings, const HttpAnswer& page,
                   bool witnessTrusted) {
    if (page.answered || !IsReachFailure(page.failure)) return {};
    const bool noName = page.failure == RequestFailure::NameNotResolved;
    // An unresolved name skips only this step: the witness is still asked, so a wider network
    // failure is reported before the name is blamed.
    if (!noName) {
        system.partBegins();
        const std::optional<HttpAnswer> own =
            system.getFromThisMachine(settings.url, settings.timeoutSeconds);
        if (own && BindingAnswers(system, settings, *own)) {
            return {true, true, texts::BindingAnswers(RequestFailureText(page))};
        }
    }
    if (witnessTrusted && !settings.witnessUrl.empty()) {
        system.partBegins();
        const HttpAnswer witness = system.get(settings.witnessUrl, settings.timeoutSeconds);
        // A cancelled request says nothing about the network, so it does not count as a witness
        // that failed.
        if (!witness.answered && !witness.cancelled()) {
            return {true, true, texts::WitnessFailsToo(RequestFailureText(witness))};
        }
    }
    if (noName) return {false, true, texts::kNameNotMendedByRestart};
    return {};
}

}  // namespace brenvolt
