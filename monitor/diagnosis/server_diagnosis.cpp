/*
 * Turns the state gathered from the server into findings and one short clause. Diagnose goes
 * through the listener, crashes, disks, processor and memory in that order, and the order is also
 * the ranking, since the first clause added is the one kept. Program names and event texts pass
 * through Blanked before they enter a sentence, and lengths are cut at the end.
 */
#include "monitor/diagnosis/server_diagnosis.h"

#include <cstdio>

#include "monitor/words/monitor_texts.h"
#include "monitor/request/outside_text.h"

namespace brenvolt {
namespace {

constexpr std::uint64_t kGigabyte = 1024ull * 1024 * 1024;
// A process holding this much of the processor or the memory is the finding of the clause.
constexpr int kHoldingPercent = 50;

std::string Gigabytes(std::uint64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / kGigabyte);
    return text;
}

std::string Shares(const std::vector<ProcessShare>& shares) {
    std::string text;
    // The bound holds even if the caller passes a longer list.
    for (std::size_t i = 0; i < shares.size() && i < kNamedProcesses; ++i) {
        text += (i ? "，" : "") + Blanked(shares[i].name) + " " +
                std::to_string(shares[i].percent) + "%";
    }
    return text;
}

}  // namespace

bool DiskIsLow(const DiskSpace& disk) {
    // Multiplying by 20 tests for 5 % without a division: 3 GB free of 100 GB gives 60 and is low,
    // 6 GB gives 120 and is not. A total of 0 is never low, which also protects the percentage in
    // Diagnose from dividing by zero.
    return disk.totalBytes > 0 &&
           (disk.freeBytes < kGigabyte || disk.freeBytes * 20 < disk.totalBytes);
}

Diagnosis Diagnose(const ServerState& state) {
    Diagnosis diagnosis;
    std::vector<std::string> clauses;  // the most telling first
    // With no listener in the state, nothing is said of the port.
    if (const auto& listener = state.listener) {
        if (!listener->listening) {
            diagnosis.findings.push_back(texts::NoListener(listener->port));
            clauses.push_back(texts::NoListenerClause(listener->port));
        } else {
            diagnosis.findings.push_back(
                texts::ListenerOnPort(listener->port, Blanked(listener->program)));
        }
    }
    std::size_t named = 0;
    for (const CrashEntry& crash : state.crashes) {
        // Levels 1 and 2 are critical and error in the Windows event log. Entries of other levels
        // are passed over without using up the limit.
        if (crash.level < 1 || crash.level > 2 || named == kNamedCrashes) continue;
        const std::string source = Blanked(crash.source);
        const std::string text = Blanked(crash.text);
        diagnosis.findings.push_back(texts::Crashed(source, Blanked(crash.time), text));
        // Only the first crash named gives a clause, so the order of state.crashes decides which
        // one it is.
        if (named++ == 0) clauses.push_back(texts::CrashedClause(source, text));
    }
    for (const DiskSpace& disk : state.disks) {
        if (!DiskIsLow(disk)) continue;
        // Rounded down: 1.5 GB free of 40 GB is shown as 3 %.
        const int percent = static_cast<int>(disk.freeBytes * 100 / disk.totalBytes);
        diagnosis.findings.push_back(
            texts::DiskLow(disk.drive, Gigabytes(disk.freeBytes), percent));
        clauses.push_back(texts::DiskLowClause(disk.drive, Gigabytes(disk.freeBytes)));
    }
    if (!state.processor.empty()) {
        diagnosis.findings.push_back(texts::ProcessorHolders(Shares(state.processor)));
        // The front is the largest share only because the list comes sorted, as SharesBetween
        // leaves it.
        if (state.processor.front().percent >= kHoldingPercent) {
            clauses.push_back(texts::ProcessorHolderClause(Blanked(state.processor.front().name),
                                                           state.processor.front().percent));
        }
    }
    if (!state.memory.empty()) {
        diagnosis.findings.push_back(texts::MemoryHolders(Shares(state.memory)));
        if (state.memory.front().percent >= kHoldingPercent) {
            clauses.push_back(texts::MemoryHolderClause(Blanked(state.memory.front().name),
                                                        state.memory.front().percent));
        }
    }
    // Cut after the sentences are built, so the limit covers the fixed words as well as the names
    // in them.
    for (std::string& finding : diagnosis.findings) {
        finding = FirstCharacters(finding, kFindingCharacters);
    }
    if (!clauses.empty()) diagnosis.clause = FirstCharacters(clauses.front(), kClauseCharacters);
    return diagnosis;
}

}  // namespace brenvolt
