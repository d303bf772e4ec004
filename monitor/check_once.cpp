/*
 * Takes a single check, prints what it found and returns an exit code. CheckOnce gets the check
 * from TakeCheck, judges it again if the processor figure came too late, and prints the lines
 * CheckLines builds. For a failing check it goes on to print the server's diagnosis, the second
 * look and the actions WouldAct lists; these add lines but leave the exit code as the verdict set
 * it.
 */
#include "monitor/check_once.h"

#include "monitor/cause_words.h"
#include "monitor/monitor_texts.h"
#include "monitor/second_look.h"
#include "monitor/second_look_texts.h"
#include "monitor/server_look.h"
#include "monitor/web_address.h"

namespace brenvolt {

std::vector<std::string> CheckLines(const SiteCheck& check, const MonitorSettings& settings,
                                    const std::string& utf8Keyword) {
    // The names are bound by position, so they must follow the order of SiteCheck's fields.
    const auto& [answer, load, verdict] = check;
    std::vector<std::string> failures;
    for (const CheckCause& cause : verdict.causes()) failures.push_back(CauseWords(cause));

    std::vector<std::string> lines{texts::CheckOutcome(failures),
                                   texts::CheckedAddress(WithoutCredentials(settings.url))};
    // Without an answer there is no status, redirect, keyword or certificate to tell; the outcome,
    // the address and both loads are still listed.
    if (answer.answered) {
        lines.push_back(texts::CheckAnswer(answer.status, answer.milliseconds, answer.body.size()));
        lines.push_back(
            answer.redirects == 0
                ? std::string(texts::kNoRedirects)
                : texts::Redirected(answer.redirects, WithoutCredentials(answer.finalUrl)));
        const KeywordFound found = FindKeyword(answer.body, settings.keyword, utf8Keyword);
        // An ASCII keyword is the same in either encoding.
        const bool sameBytes = settings.keyword == utf8Keyword;
        // Equal bytes are asked about before the encoding: FindKeyword tries the ANSI bytes first,
        // so an ASCII keyword such as "OK" would otherwise be reported as found in GBK.
        lines.push_back(texts::KeywordSought(
            settings.keyword, found == KeywordFound::No       ? texts::kKeywordNotFound
                              : sameBytes                     ? texts::kKeywordFound
                              : found == KeywordFound::AsAnsi ? texts::kKeywordFoundAsGbk
                                                              : texts::kKeywordFoundAsUtf8));
        if (answer.certificate)
            lines.push_back(texts::CertificateEndsOn(answer.certificate->localDate));
    }
    lines.push_back(texts::LoadBesideThreshold(texts::kProcessorLoadLabel, load.cpuPercent,
                                               settings.cpuThreshold));
    lines.push_back(texts::LoadBesideThreshold(texts::kMemoryLoadLabel, load.memoryPercent,
                                               settings.memoryThreshold));
    return lines;
}

// The second look can hold back the program and the restart, but the message depends on its
// setting alone. With all three switched on and held.restart set, the list names the program and
// the message, and HeldBackWords supplies the words for what was held.
std::string WouldAct(const MonitorSettings& settings, const HeldBack& held) {
    std::vector<std::string> actions;
    if (settings.runProgram && !held.program) actions.push_back(texts::kRunProgram);
    if (settings.sms) actions.push_back(texts::kSendMessage);
    if (settings.reboot && !held.restart) actions.push_back(texts::kRestart);
    return texts::WouldAct(actions, HeldBackWords(held, settings, true));
}

int CheckOnce(MonitorSystem& system, const MonitorSettings& settings,
              const std::function<void(const std::string&)>& print) {
    system.sampleLoad();  // the processor figure starts here
    std::optional<SiteCheck> check = TakeCheck(system, settings);
    // A page that answered at once left the processor figure too little time: it is taken
    // over a while more, and the check judged with it.
    if (check && !check->load.cpuPercent && !system.waitForStop(kLoadSpanMilliseconds)) {
        // The whole load is replaced, memory included, so both figures come from one sample. The
        // verdict must be made anew because the first one had no processor figure to compare; the
        // page's answer is reused without a second request.
        check->load = system.sampleLoad();
        check->verdict =
            JudgeCheck(check->answer, check->load, settings, system.toUtf8(settings.keyword));
    }
    // TakeCheck returns nothing only when the request was cancelled, so there is no verdict to
    // print.
    if (!check) {
        print(texts::kCheckCancelled);
        return kCheckFailedExit;
    }
    for (const std::string& line : CheckLines(*check, settings, system.toUtf8(settings.keyword))) {
        print(line);
    }
    // A failing check, as an outage's start, says what the server shows.
    if (!check->verdict.clean()) {
        const Diagnosis diagnosis = LookAtServer(system, settings);
        if (!diagnosis.empty()) print(texts::kDiagnosisHeading);
        for (const std::string& finding : diagnosis.findings) print(finding);
        // What an outage would do now, after the second look.
        const HeldBack held = LookAgain(system, settings, check->answer, true);
        for (const std::string& line : held.looked) print(line);
        print(WouldAct(settings, held));
    }
    return check->verdict.clean() ? kCheckPassedExit : kCheckFailedExit;
}

}  // namespace brenvolt
