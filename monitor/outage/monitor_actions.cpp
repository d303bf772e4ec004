#include "monitor/outage/monitor_actions.h"

#include "monitor/alerting/alert_gateway.h"
#include "monitor/words/monitor_texts.h"
#include "monitor/words/repair_texts.h"
#include "monitor/outage/trusted_files.h"
#include "monitor/request/web_address.h"
#include "record/restart_record.h"

namespace brenvolt {

bool MonitorActions::carryOut(const MonitorSettings& settings, const RoundPlan& plan,
                              const RoundFacts& facts, Outage& outage, const AlertText& alert,
                              int waitSeconds, const std::function<void()>& record) {
    if (plan.heldAll == RoundHeld::UnsafeFile) {
        if (*facts.unsafeFile != unsafeFile_) {
            journal_.logEvent(EventSeverity::Error,
                              texts::NoActionWhileOthersCanChange(*facts.unsafeFile));
            unsafeFile_ = *facts.unsafeFile;
        }
        return false;
    }
    unsafeFile_.clear();
    if (plan.heldAll != RoundHeld::No) return false;
    if (const std::string words = HeldBackWords(facts.held, settings, false); !words.empty()) {
        journal_.logEvent(EventSeverity::Warning, words);
    }
    // The outage's messages go before its first step.
    if (plan.message) {
        sendMessage(settings, alert, &outage);
        record();
    }
    if (plan.notRepairable)
        journal_.logEvent(EventSeverity::Warning, texts::kAuthenticationNotRepaired);
    if (plan.pausedUntil) {
        journal_.logEvent(EventSeverity::Warning, texts::RepairsTooOften(*plan.pausedUntil));
    }
    if (plan.restartUnreadable) {
        // A record that holds no time gives the guard nothing to go by: it starts from now.
        RecordRestart(paths_, system_.now().utcSeconds);
        journal_.logEvent(EventSeverity::Warning,
                          texts::RestartRecordUnreadable(paths_.rebootRecord));
    }
    if (plan.restartTooSoon) journal_.logEvent(EventSeverity::Warning, texts::kRestartTooSoon);
    if (plan.restartTooMany) journal_.logEvent(EventSeverity::Warning, texts::kRestartsTooMany);
    if (plan.noneChosen) {
        journal_.logEvent(EventSeverity::Warning, texts::NoActionChosen(settings.failureLimit));
    }
    if (plan.ladder.empty()) return false;
    takeStep(settings, plan.ladder, outage, waitSeconds, record);
    return true;
}

void MonitorActions::takeStep(const MonitorSettings& settings,
                              const std::vector<RepairStep>& ladder, Outage& outage,
                              int waitSeconds, const std::function<void()>& record) {
    const RepairStep& step = ladder.front();
    const std::string words = StepWords(step);
    outage.repairsTaken += (outage.repairsTaken.empty() ? "" : "；") + words;
    outage.repairsLeft = StepsText({ladder.begin() + 1, ladder.end()});
    outage.lastRepair = StepsText({step});
    outage.verifying = true;
    journal_.log(texts::StepTaken(words, waitSeconds));
    bool done = false;
    switch (step.kind) {
        case RepairKind::Program:
            done = startProgram(settings, outage, record);
            break;
        case RepairKind::Service:
        case RepairKind::Pool: {
            system_.partBegins();  // each stop and start is bounded, 30 s
            const ActionResult result = step.kind == RepairKind::Service
                                            ? system_.restartService(step.name)
                                            : system_.recyclePool(step.name);
            journal_.logAction(words, result);
            done = result.done;
            break;
        }
        case RepairKind::Restart:
            done = restartMachine(settings, outage, record);
            break;
    }
    countRepair(step.kind, done ? RepairResult::Done : RepairResult::NotDone);
    record();
}

bool MonitorActions::startProgram(const MonitorSettings& settings, Outage& outage,
                                  const std::function<void()>& record) {
    if (settings.programPath.empty()) {
        journal_.logAction(texts::kRunProgram, {false, texts::kNoProgramSet});
        return false;
    }
    // A quote is never part of a Windows file name: such a path could start another program.
    if (settings.programPath.find('"') != std::string::npos) {
        journal_.logAction(texts::RunProgram(settings.programPath),
                           {false, texts::kQuoteInProgramPath});
        return false;
    }
    // What is judged must be what runs: a drive, a folder and a name, nothing relative to a
    // current folder, no device or long-path form, no share.
    if (!IsFullDrivePath(settings.programPath)) {
        journal_.logAction(texts::RunProgram(settings.programPath), {false, texts::kNotAFullPath});
        return false;
    }
    // cmd.exe expands %NAME% in a batch file's path: the file run could differ from the one judged.
    if (IsBatchFile(settings.programPath) && settings.programPath.find('%') != std::string::npos) {
        journal_.logAction(texts::RunProgram(settings.programPath),
                           {false, texts::kPercentInBatchPath});
        return false;
    }
    // A program that never ends must not pile up: one at a time.
    if (system_.programStillRunning()) {
        journal_.logAction(texts::RunProgram(settings.programPath),
                           {false, texts::kProgramStillRunning});
        return false;
    }
    if (!system_.programExists(settings.programPath)) {
        journal_.logAction(texts::RunProgram(settings.programPath),
                           {false, texts::kProgramNotFound});
        return false;
    }
    if (system_.runsAsAdministrator()) {
        system_.partBegins();  // a folder of up to 20,000 entries may take a while
        SystemPlaces places(system_.places());
        if (const auto unsafe = ProgramReachableByOthers(settings.programPath, places)) {
            journal_.logAction(
                texts::RunProgram(settings.programPath),
                {false, unsafe->tooManyToJudge ? texts::ProgramFolderTooLarge(unsafe->path)
                                               : texts::ProgramOthersCanChange(unsafe->path)});
            return false;
        }
    }
    const ActionResult started = system_.startProgram(settings.programPath);
    journal_.logAction(texts::RunProgram(settings.programPath), started);
    if (started.done) {
        ++counts_.programRuns;
        ++outage.programRuns;
        record();
    }
    return started.done;
}

bool MonitorActions::sendMessage(const MonitorSettings& settings, const AlertText& message,
                                 Outage* outage) {
    const std::vector<AlertGateway> gateways = ReadGateways(settings.smsUrl);
    if (gateways.empty()) {
        journal_.logAction(texts::kSendMessage, {false, texts::kNoGatewaySet});
        return false;
    }
    const Timestamp time = system_.now();
    const std::string address = system_.toUtf8(WithoutCredentials(settings.url));
    const std::string local = system_.toUtf8(time.local);
    const std::string brief = system_.toUtf8(message.brief);
    const std::string full = system_.toUtf8(message.full);
    bool taken = false;
    for (const AlertGateway& gateway : gateways) {
        system_.partBegins();
        const AlertFields fields{gateway.kind == GatewayKind::Address ? brief : full, address,
                                 local};
        const GatewayOutcome outcome =
            SendThroughGateway(system_.alertWeb(), gateway, fields, system_.now().utcSeconds * 1000,
                               settings.timeoutSeconds);
        const std::string line =
            GatewayLine(gateway, outcome, system_.fromUtf8(outcome.robotMessage));
        if (outcome.verdict == GatewayOutcome::Verdict::Cancelled) {
            journal_.log(line);
            break;  // the rest would be cancelled too
        }
        journal_.logEvent(outcome.taken() ? EventSeverity::Warning : EventSeverity::Error, line);
        ++(outcome.taken() ? counts_.alertsTaken : counts_.alertsRefused);
        taken |= outcome.taken();
    }
    // Once for the message, however many gateways took it.
    if (taken && outage) ++outage->messagesSent;
    return taken;
}

bool MonitorActions::restartMachine(const MonitorSettings& settings, Outage& outage,
                                    const std::function<void()>& record) {
    // Without a record of this restart the guard would not hold after it: no restart then.
    if (!RecordRestart(paths_, system_.now().utcSeconds)) {
        journal_.logEvent(EventSeverity::Error, texts::RestartNotRecorded(paths_.rebootRecord));
        return false;
    }
    // Counted before it is ordered: the machine may be gone soon after.
    ++outage.restarts;
    record();
    const ActionResult ordered =
        system_.restartMachine(texts::RestartReason(WithoutCredentials(settings.url)));
    if (ordered.done) ++counts_.restarts;
    journal_.logAction(texts::kRestart, ordered);
    return ordered.done;
}

}  // namespace brenvolt
