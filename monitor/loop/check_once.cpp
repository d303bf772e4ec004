/*
 * Takes one check on demand, prints what it found and, when it failed, what an outage starting now
 * would do. CheckOnce settles the rules first, then takes the check, and uses those same rules to
 * judge it and to word its lines in CheckLines. A failing check goes on to the look at the server
 * and to PreviewOutage, which gathers the facts of an outage's first round and lets PlanRound
 * decide on them. The exit code follows the verdict alone, whatever the preview says.
 */
#include "monitor/loop/check_once.h"

#include "monitor/words/cause_words.h"
#include "monitor/outage/maintenance_now.h"
#include "monitor/words/monitor_texts.h"
#include "monitor/diagnosis/second_look.h"
#include "monitor/words/second_look_texts.h"
#include "monitor/diagnosis/server_look.h"
#include "monitor/outage/trusted_files.h"
#include "monitor/request/web_address.h"
#include "monitor/loop/slow_watch.h"
#include "monitor/words/page_rule_texts.h"
#include "record/check_record.h"

namespace brenvolt {

namespace {

// "200-299；503", as the setting gives the ranges.
std::string RangesText(const AcceptedStatuses& accepted) {
    std::string text;
    for (const StatusRange& range : accepted.ranges) {
        // The separator goes before every range but the first, so an empty list gives an empty
        // text.
        if (!text.empty()) text += "；";
        text += std::to_string(range.from);
        // A range of one status is written once: 503 to 503 gives "503", not "503-503".
        if (range.to != range.from) text += "-" + std::to_string(range.to);
    }
    return text;
}

// The lines of the rules in force, for a page that answered.
void RuleLines(const HttpAnswer& answer, const CheckVerdict& verdict,
               const MonitorSettings& settings, const PageRules& rules, std::optional<int> median,
               std::vector<std::string>& lines) {
    // With no ranges set there is no rule to quote, and the status appears only in the answer's
    // own line.
    if (!rules.accepted.ranges.empty()) {
        lines.push_back(texts::StatusAgainstRule(RangesText(rules.accepted), answer.status,
                                                 rules.accepted.accepts(answer.status)));
    }
    for (const PageRules::Text& text : rules.forbidden) {
        lines.push_back(
            texts::ForbiddenSought(text.ansi, PageHasKeyword(answer.body, text.ansi, text.utf8)));
    }
    const SlowThreshold& slow = settings.more.slowThreshold;
    // Rules not taken from the advanced settings leave the slow threshold out of force, so quoting
    // it would mislead.
    if (!rules.fromSettings || !slow.judged()) return;
    // A threshold is set but came to no figure, as when a multiple of the median has no median to
    // build on; the line says it was not judged.
    if (!rules.slowMilliseconds) {
        lines.push_back(texts::SlowNotJudged(texts::SlowMultiple(slow.tenthsOfMedian)));
        return;
    }
    // A fixed threshold is quoted as it stands; a multiple is shown with the median it rests on
    // and the milliseconds it came to.
    const std::string threshold =
        slow.milliseconds > 0
            ? texts::MillisecondsThreshold(slow.milliseconds)
            : texts::SlowMedianThreshold(slow.tenthsOfMedian, median.value_or(0)) + "（" +
                  texts::MillisecondsThreshold(*rules.slowMilliseconds) + "）";
    lines.push_back(texts::SlowAgainstThreshold(threshold, answer.milliseconds, verdict.slow));
}

}  // namespace

// A page that did not answer gives four lines: the outcome, the address and the two loads.
// Everything between them needs an answer to speak of.
std::vector<std::string> CheckLines(const SiteCheck& check, const MonitorSettings& settings,
                                    const PageRules& rules, std::optional<int> median) {
    const std::string& utf8Keyword = rules.utf8Keyword;
    // The names are bound by position, so they must keep the order of SiteCheck's members.
    const auto& [answer, load, verdict] = check;
    std::vector<std::string> failures;
    for (const CheckCause& cause : verdict.causes()) failures.push_back(CauseWords(cause));

    std::vector<std::string> lines{texts::CheckOutcome(failures),
                                   texts::CheckedAddress(WithoutCredentials(settings.url))};
    if (answer.answered) {
        lines.push_back(texts::CheckAnswer(answer.status, answer.milliseconds, answer.body.size()));
        lines.push_back(
            answer.redirects == 0
                ? std::string(texts::kNoRedirects)
                : texts::Redirected(answer.redirects, WithoutCredentials(answer.finalUrl)));
        // Searched again here because the verdict does not tell in which encoding the keyword was
        // found.
        const KeywordFound found = FindKeyword(answer.body, settings.keyword, utf8Keyword);
        // An ASCII keyword is the same in either encoding.
        const bool sameBytes = settings.keyword == utf8Keyword;
        lines.push_back(texts::KeywordSought(
            settings.keyword, found == KeywordFound::No       ? texts::kKeywordNotFound
                              : sameBytes                     ? texts::kKeywordFound
                              : found == KeywordFound::AsAnsi ? texts::kKeywordFoundAsGbk
                                                              : texts::kKeywordFoundAsUtf8));
        RuleLines(answer, verdict, settings, rules, median, lines);
        if (!answer.authentication.empty()) {
            // The account is told only when a logon took place; the other branch says that the
            // page never asked, though the rules allowed one.
            lines.push_back(texts::AuthenticationUsed(answer.authentication, answer.account));
        } else if (rules.windowsLogon) {
            lines.push_back(texts::kAuthenticationNotAsked);
        }
        if (answer.certificate)
            lines.push_back(texts::CertificateEndsOn(answer.certificate->localDate));
    }
    lines.push_back(texts::LoadBesideThreshold(texts::kProcessorLoadLabel, load.cpuPercent,
                                               settings.cpuThreshold));
    lines.push_back(texts::LoadBesideThreshold(texts::kMemoryLoadLabel, load.memoryPercent,
                                               settings.memoryThreshold));
    return lines;
}

// Nothing is carried out here: the facts are filled in one by one and PlanRound reads them at the
// end, so any new fact must be set before that call.
OutagePreview PreviewOutage(MonitorSystem& system, const MonitorPaths& paths,
                            const MonitorSettings& settings, const HttpAnswer& answer,
                            const FlapState& flaps) {
    OutagePreview preview;
    preview.facts = PresentRoundFacts(system.clock(), system.places(), paths, ActionRound::Start);
    // One moment serves both the maintenance look and the schedule, so the two cannot fall on
    // different sides of a boundary.
    const Timestamp now = system.now();
    const MaintenanceLook maintenance = LookForMaintenance(
        paths, settings.more.maintenance, now,
        ScheduleMomentNow(system.clock(), now, settings.more).at,
        [&](const std::string& file) { return ReachableByOthers(system.places(), file); });
    if (maintenance.holding) preview.facts.maintenanceUntil = maintenance.holding->until;
    preview.facts.flapping = flaps.flapping;
    preview.facts.actedWhileFlapping = flaps.actedWhileFlapping;
    const bool trusted = AdvancedSettingsTrusted(system.places(), paths, settings.more);
    preview.facts.advancedTrusted = trusted;
    preview.facts.repairsPausedUntil =
        RepairsPausedUntil(paths, RepairBound(settings, trusted), system.now());
    // Judged afresh with an empty load and no slow threshold, since only the page's own cause is
    // wanted here.
    const CheckVerdict verdict = JudgeCheck(answer, MachineLoad{}, settings,
                                            RulesOf(settings, system.machine(), {}, trusted));
    // No page cause counts as repairable: a check that failed on memory alone arrives here with a
    // page that passed.
    preview.facts.repairable = !verdict.page || verdict.page->repairable();
    // In maintenance no outage starts: nothing is looked at again.
    if (!preview.facts.maintenanceUntil && !RepairLadder(settings, trusted).empty()) {
        // Skipped when the repair ladder is empty as well, for then there is no repair to hold
        // back and the requests would serve nothing.
        preview.facts.held =
            LookAgain(system.web(), system.machine(), system.events(), settings, answer, trusted);
        preview.looked = preview.facts.held.looked;
    }
    preview.plan = PlanRound(settings, preview.facts);
    return preview;
}

int CheckOnce(MonitorSystem& system, const MonitorPaths& paths, const MonitorSettings& settings,
              const std::function<void(const std::string&)>& print) {
    system.sampleLoad();  // the processor figure starts here
    // The record is read for a median only when the threshold is a multiple of it; a fixed one
    // leaves this empty.
    const std::optional<int> median =
        settings.more.slowThreshold.tenthsOfMedian > 0
            ? MedianMilliseconds(paths.folder, system.now(), kSlowMedianDays,
                                 WithoutCredentials(settings.url))
            : std::nullopt;
    // The median has to be known before this, as the slow threshold in the rules may depend on it.
    const PageRules rules =
        RulesOf(settings, system.machine(), SlowThresholdOf(settings.more.slowThreshold, median),
                AdvancedSettingsTrusted(system.places(), paths, settings.more));
    std::optional<SiteCheck> check =
        TakeCheck(system.web(), system.machine(), system.events(), settings, rules);
    // A page that answered at once left the processor figure too little time: it is taken
    // over a while more, and the check judged with it.
    if (check && !check->load.cpuPercent && !system.waitForStop(kLoadSpanMilliseconds)) {
        // A stop during the wait skips this, and the check keeps its first verdict without a
        // processor figure.
        check->load = system.sampleLoad();
        // Load and verdict must change together: with a threshold of 90, a new figure of 95 would
        // otherwise stand beside an outcome that does not name it.
        check->verdict = JudgeCheck(check->answer, check->load, settings, rules);
    }
    // A cancelled check has shown nothing of the site, so it does not exit as passed.
    if (!check) {
        print(texts::kCheckCancelled);
        return kCheckFailedExit;
    }
    for (const std::string& line : CheckLines(*check, settings, rules, median)) {
        print(line);
    }
    // A failing check, as an outage's start, says what the server shows.
    if (!check->verdict.clean()) {
        // Asked only after the check's own lines are printed, so those do not wait for the look at
        // the server.
        const Diagnosis diagnosis = LookAtServer(system.machine(), system.events(), settings);
        if (!diagnosis.empty()) print(texts::kDiagnosisHeading);
        for (const std::string& finding : diagnosis.findings) print(finding);
        // What an outage would do now, as the loop would decide it.
        const OutagePreview preview = PreviewOutage(system, paths, settings, check->answer);
        // Empty when no second look was made, as in maintenance or when the page answered.
        for (const std::string& line : preview.looked) print(line);
        print(WouldActLine(preview.plan, settings, preview.facts));
    }
    return check->verdict.clean() ? kCheckPassedExit : kCheckFailedExit;
}

}  // namespace brenvolt
