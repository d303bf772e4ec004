// Arbitrary bytes as each of the monitor's files, read as the monitor, --report and the console
// read them: no reader may crash, what one reads back must be written and read again the same,
// and the report is made from all of them at once. The first byte chooses the file.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/report/prometheus_metrics.h"
#include "monitor/report/report_input.h"
#include "monitor/report/site_report.h"
#include "platform/file_system.h"
#include "platform/local_time.h"
#include "record/certificate_record.h"
#include "record/flapping_state.h"
#include "record/check_record.h"
#include "record/spell_record.h"
#include "record/metrics_file.h"
#include "record/outage_record.h"
#include "record/restart_record.h"
#include "record/maintenance_order.h"
#include "monitor/settings/monitor_settings.h"
#include "settings/repair_settings.h"

namespace {

using namespace brenvolt;

constexpr std::int64_t kNow = 1797386410;  // 2026-12-16 10:00:10 +08:00

const MonitorPaths& Paths() {
    static const MonitorPaths paths = [] {
        // tmpfs where there is one: the readers open real files.
        const std::string root = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
        const std::string folder = root + "/brenvolt-fuzz-" + std::to_string(getpid()) + "/";
        std::filesystem::create_directories(folder);
        return MonitorPaths::In(folder);
    }();
    return paths;
}

void Replace(const std::string& path, std::string_view bytes) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    fs::ReplaceFileContents(path, bytes, fs::Durability::AtOnce);
}

void Check(bool holds) {
    if (!holds) std::abort();
}

void DayFile(std::string_view bytes) {
    Replace(Paths().dayFile("20261216"), bytes);
    const CheckRecord record(Paths().folder);
    for (const CheckEntry& entry : record.day("20261216")) {
        const std::optional<CheckEntry> again = ParseEntry(FormatEntry(entry), "20261216");
        Check(again && FormatEntry(*again) == FormatEntry(entry));
    }
    ReadRecentChecks(Paths().folder, Timestamp::At(kNow, 8 * 3600), "http://127.0.0.1/");
}

void DayFigures(std::string_view bytes) {
    Replace(Paths().summaryFile("2026"), bytes);
    for (const DaySummary& summary : CheckRecord(Paths().folder).summaries("2026")) {
        const std::optional<DaySummary> again = ParseSummary(FormatSummary(summary));
        Check(again && FormatSummary(*again) == FormatSummary(summary));
    }
}

void OutageUnderWay(std::string_view bytes) {
    Replace(Paths().outageRecord, bytes);
    const std::optional<Outage> outage = ReadOutage(Paths());
    if (!outage) return;
    Check(WriteOutage(Paths(), *outage));
    const std::optional<Outage> again = ReadOutage(Paths());
    Check(again && again->startUtc == outage->startUtc && again->firstCause == outage->firstCause &&
          again->latestCause == outage->latestCause && again->diagnosis == outage->diagnosis &&
          again->messagesSent == outage->messagesSent && again->restarts == outage->restarts);
}

void EndedOutages(std::string_view bytes) {
    Replace(Paths().pastOutageFile("2026"), bytes);
    ReadPastOutages(Paths(), {"2026"}, 50);
}

// A spell read is written back and read the same.
void MaintenanceSpells(std::string_view bytes) {
    Replace(Paths().maintenanceFile("2026"), bytes);
    const std::vector<Spell> spells = ReadMaintenanceSpells(Paths(), {"2026"}, 50);
    if (spells.empty()) return;
    // A damaged file may hold a spell of another year: it is written to that year's file.
    const std::string year = LocalPart(spells.front().startLocal, LocalForm::Year);
    Replace(Paths().maintenanceFile("2026"), "");
    Replace(Paths().maintenanceFile(year), "");
    Check(RecordMaintenanceSpell(Paths(), spells.front()));
    const std::vector<Spell> again = ReadMaintenanceSpells(Paths(), {year}, 50);
    // Written on one line: a line end read inside a field comes back a blank.
    const Spell& spell = spells.front();
    Check(again.size() == 1 && again[0].startLocal == csv::OneLine(spell.startLocal) &&
          again[0].endLocal == csv::OneLine(spell.endLocal) && again[0].seconds == spell.seconds &&
          again[0].reason == csv::OneLine(spell.reason));
}

void Restart(std::string_view bytes) {
    Replace(Paths().rebootRecord, bytes);
    if (const auto restart = ReadLastRestart(Paths())) {
        Check(RecordRestart(Paths(), *restart));
        Check(ReadLastRestart(Paths()) == restart);
    }
}

void CertificateFile(std::string_view bytes) {
    Replace(Paths().certificateRecord, bytes);
    if (const auto end = ReadCertificateEnd(Paths())) {
        Check(WriteCertificateEnd(Paths(), *end));
        const auto again = ReadCertificateEnd(Paths());
        Check(again && again->utcSeconds == end->utcSeconds && again->localDate == end->localDate);
    }
}

// Hostile label values: every line of the text stays one sample or one comment.
void Metrics(std::string_view bytes) {
    MonitorMetrics metrics;
    metrics.address = std::string(bytes);
    metrics.version = std::string(bytes.substr(0, bytes.size() / 2));
    metrics.availability = {{std::string(bytes.substr(bytes.size() / 2)), 0.5}};
    const std::string text = PrometheusText(metrics);
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        Check(end != std::string::npos);
        const std::string_view line(text.data() + at, end - at);
        Check(line.starts_with("# ") || line.starts_with("brenvolt_"));
        at = end + 1;
    }
    Check(WriteMetricsFile(Paths(), text));
    ReadMonitorState(Paths());
}

// The bytes cut in seven, a file each, and the report made from them all.
void Report(std::string_view bytes) {
    const std::string files[] = {Paths().dayFile("20261216"),    Paths().dayFile("20261215"),
                                 Paths().summaryFile("2026"),    Paths().outageRecord,
                                 Paths().pastOutageFile("2026"), Paths().certificateRecord,
                                 Paths().maintenanceFile("2026")};
    for (std::size_t i = 0; i < std::size(files); ++i) {
        const std::size_t cut = bytes.find('\x1e');
        Replace(files[i], bytes.substr(0, cut));
        bytes = cut == std::string_view::npos ? std::string_view() : bytes.substr(cut + 1);
    }
    ReportContext context;
    context.address = "http://www.example.com/";
    const ReportInput input = ReadReportInput(Paths(), context, Timestamp::At(kNow, 8 * 3600));
    Check(!MakeReport(input).empty());
}

// An order read is written back and read the same; whether it holds is asked of any moment.
void MaintenanceOrderFile(std::string_view bytes) {
    Replace(Paths().maintenanceOrder, bytes);
    const std::optional<MaintenanceOrder> order = ReadMaintenanceOrder(Paths());
    if (!order) return;
    for (const std::int64_t now : {std::int64_t{0}, kNow, order->endUtc, order->endUtc - 1}) {
        order->holdsAt(now);
    }
    Check(WriteMaintenanceOrder(Paths(), *order));
    const std::optional<MaintenanceOrder> again = ReadMaintenanceOrder(Paths());
    Check(again && again->endUtc == order->endUtc && again->startUtc == order->startUtc &&
          again->reason == csv::OneLine(order->reason));
}

// The advanced settings as the monitor reads them: every value usable or said, none thrown.
void MoreSettingsFile(std::string_view bytes) {
    const MoreSettingsReading reading = ReadMoreSettingsText(bytes);
    Check(!reading.unreadable || !reading.problems.empty());
    Check(reading.settings.repairWaitSeconds >= 1 && reading.settings.repairWaitSeconds <= 600);
    Check(reading.settings.repairLimit.climbs > 0 && reading.settings.repairLimit.minutes > 0);
    for (const std::string& name : reading.settings.repairServices) {
        Check(!name.empty() && !IsOwnService(name) && !IsUnsafeRepairName(name));
    }
    for (const std::string& problem : reading.problems)
        Check(problem.find('\n') == std::string::npos);
}

// A spell kept across restarts: read whole or not at all, and written back the same.
void FlappingStateFile(std::string_view bytes) {
    Replace(Paths().flappingState, bytes);
    const auto state = ReadFlappingState(Paths());
    if (!state) return;
    Check(WriteFlappingState(Paths(), *state));
    const auto again = ReadFlappingState(Paths());
    Check(again && again->startUtc == state->startUtc && again->changes == state->changes &&
          again->lastCheckUtc == state->lastCheckUtc && again->acted == state->acted &&
          again->startLocal == csv::OneLine(state->startLocal));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    using Reader = void (*)(std::string_view);
    // New readers go last: the seeds' first bytes choose theirs.
    constexpr Reader kReaders[] = {
        DayFile,           DayFigures,           OutageUnderWay,   EndedOutages,
        Restart,           CertificateFile,      Metrics,          Report,
        MaintenanceSpells, MaintenanceOrderFile, MoreSettingsFile, FlappingStateFile};
    kReaders[data[0] % std::size(kReaders)](bytes);
    return 0;
}
