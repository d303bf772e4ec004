/*
 * Works out, for a page that could not be reached, whether the way to the site is at fault and
 * which actions should then wait. LookAgain asks the site from this machine first and the witness
 * second, and returns as soon as one of them settles the matter; what it learns on the way gathers
 * in one HeldBack. HeldBackWords puts that result into words, measured against the actions the
 * settings switch on.
 */
#include "monitor/diagnosis/second_look.h"

#include "monitor/alerting/alert_address.h"
#include "monitor/words/cause_words.h"
#include "monitor/check/check_verdict.h"
#include "monitor/words/second_look_texts.h"

namespace brenvolt {
namespace {

// The site answered from this machine: with a page that passes, or a redirect (it runs).
bool BindingAnswers(Machine& machine, const MonitorSettings& settings, const HttpAnswer& answer) {
    if (!answer.answered) return false;
    // Taken before the rules are judged: a redirect's body need not hold the keyword, yet a 302
    // shows that the site runs.
    if (answer.status >= 300 && answer.status < 400) return true;
    // Only the page's part of the verdict is read, so an empty load will do.
    const CheckVerdict verdict =
        JudgeCheck(answer, MachineLoad{}, settings, RulesOf(settings, machine));
    return !verdict.pageFailed();
}

// "HTTP 200，用时 5 ms", or why there was no answer.
std::string Answered(const HttpAnswer& answer) {
    if (!answer.answered) return RequestFailureText(answer);
    return "HTTP " + std::to_string(answer.status) + "，用时 " +
           std::to_string(answer.milliseconds) + " ms";
}

}  // namespace

std::string HeldBackWords(const HeldBack& held, const MonitorSettings& settings, bool would) {
    // An action is named only when it is both chosen and held: with runProgram off and reboot on,
    // a hold of both names the restart alone.
    const bool program = settings.runProgram && held.program;
    const bool restart = settings.reboot && held.restart;
    if (!program && !restart) return {};
    return texts::HeldBackLine(held.why, program, restart, would);
}

bool IsReachFailure(RequestFailure failure) {
    switch (failure) {
        case RequestFailure::NameNotResolved:
        case RequestFailure::NameServerSilent:
        case RequestFailure::CannotConnect:
        case RequestFailure::TimedOut:
        case RequestFailure::ConnectionBroken:
        case RequestFailure::ConnectionReset:
            return true;
        // EarlierRequestAlive falls here too, so a page request that was never made starts no
        // second look.
        default:
            return false;
    }
}

HeldBack LookAgain(WebRequests& web, Machine& machine, Events& events,
                   const MonitorSettings& settings, const HttpAnswer& page, bool witnessTrusted) {
    HeldBack held;
    if (page.answered || !IsReachFailure(page.failure)) return held;
    // Every hold covers the restart; only the program varies. It fills the outer held, so the
    // lines already in looked go back with it.
    const auto hold = [&](bool program, std::string why) {
        held.program = program;
        held.restart = true;
        held.why = std::move(why);
        return held;
    };
    const bool noName = page.failure == RequestFailure::NameNotResolved ||
                        page.failure == RequestFailure::NameServerSilent;
    if (!noName) {
        events.partBegins();
        using Found = ThisMachineAnswer::Found;
        const ThisMachineAnswer own = web.askThisMachine(settings.url, settings.timeoutSeconds);
        if (own.found == Found::NothingListens) {
            // The site does not run, whatever the network does: no witness is asked.
            held.looked.push_back(texts::kNothingListensHere);
            return held;
        }
        if (own.found == Found::StrangerListens) held.looked.push_back(texts::kStrangerListens);
        if (own.found == Found::Asked) {
            const bool answers = BindingAnswers(machine, settings, own.answer);
            held.looked.push_back(texts::BindingLooked(Answered(own.answer), answers));
            if (answers) return hold(true, texts::BindingAnswers(RequestFailureText(page)));
        }
    }
    if (witnessTrusted && !settings.more.witnessUrl.empty()) {
        events.partBegins();
        const HttpAnswer witness = web.get(settings.more.witnessUrl, settings.timeoutSeconds);
        held.looked.push_back(
            texts::WitnessLooked(AddressHost(settings.more.witnessUrl), Answered(witness)));
        // A look that could not be made (the client still holds earlier requests) tells
        // nothing of the network: it holds nothing back.
        const bool made = witness.failure != RequestFailure::EarlierRequestAlive;
        // Any answer, even HTTP 500, shows that the network carries requests; only silence holds
        // the actions back, and a cancelled request proves nothing.
        if (!witness.answered && !witness.cancelled() && made) {
            return hold(true, texts::WitnessFailsToo(RequestFailureText(witness)));
        }
    }
    // Reached when the witness answered or gave no evidence: the restart is held, but the program
    // may still run.
    if (noName) return hold(false, texts::kNameNotMendedByRestart);
    return held;
}

}  // namespace brenvolt
