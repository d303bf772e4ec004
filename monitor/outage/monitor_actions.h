// What the monitor does about an outage: carries out a round's plan (outage_rules.h): sends a
// text message through the gateways, takes the repair ladder's step (the program, a service, an
// application pool, the restart), each with the checks of its own (the program's path, the
// restart's record), and says what it held back.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "monitor/journal/monitor_journal.h"
#include "monitor/settings/monitor_settings.h"
#include "monitor/ports/monitor_system.h"
#include "monitor/outage/outage_rules.h"
#include "monitor/diagnosis/second_look.h"
#include "record/monitor_paths.h"
#include "record/outage_record.h"

namespace brenvolt {

// A text message in two lengths: a plain gateway's (a paid text message stays one segment) and
// a robot's, which may hold lines of its own.
struct AlertText {
    AlertText(std::string text) : brief(text), full(std::move(text)) {}  // NOLINT: one for both
    AlertText(std::string brief, std::string full)
        : brief(std::move(brief)), full(std::move(full)) {}
    std::string brief;
    std::string full;
};

// What the actions did since the monitor started.
struct ActionCounts {
    std::uint64_t alertsTaken = 0;    // a gateway took a message
    std::uint64_t alertsRefused = 0;  // a gateway did not
    std::uint64_t programRuns = 0;
    std::uint64_t restarts = 0;  // ordered
    // The ladder's steps by RepairKind, then by RepairResult.
    std::array<std::array<std::uint64_t, 4>, 4> repairs{};
};

// What became of a repair step: taken or not; then whether its check found the site back.
enum class RepairResult { Done, NotDone, Mended, NotMended };

class MonitorActions {
  public:
    MonitorActions(MonitorSystem& system, const MonitorPaths& paths, MonitorJournal& journal)
        : system_(system), paths_(paths), journal_(journal) {}

    // alert: the text message of the outage's start. What was done is counted in the outage,
    // and record writes it after each (before a restart is ordered). True when a step of the
    // ladder was taken: its check comes waitSeconds later.
    bool carryOut(const MonitorSettings& settings, const RoundPlan& plan, const RoundFacts& facts,
                  Outage& outage, const AlertText& alert, int waitSeconds,
                  const std::function<void()>& record);
    void countRepair(RepairKind kind, RepairResult result) {
        ++counts_.repairs[static_cast<std::size_t>(kind)][static_cast<std::size_t>(result)];
    }
    // True when a gateway took it; counted once in outage, when one is given.
    bool sendMessage(const MonitorSettings& settings, const AlertText& message,
                     Outage* outage = nullptr);
    const ActionCounts& counts() const { return counts_; }

  private:
    // The ladder's first step; the rest stays in the outage.
    void takeStep(const MonitorSettings& settings, const std::vector<RepairStep>& ladder,
                  Outage& outage, int waitSeconds, const std::function<void()>& record);
    bool startProgram(const MonitorSettings& settings, Outage& outage,
                      const std::function<void()>& record);
    bool restartMachine(const MonitorSettings& settings, Outage& outage,
                        const std::function<void()>& record);

    MonitorSystem& system_;
    const MonitorPaths& paths_;
    MonitorJournal& journal_;
    std::string unsafeFile_;  // the trusted file last found changeable, as logged
    ActionCounts counts_;
};

}  // namespace brenvolt
