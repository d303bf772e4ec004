/*
 * Builds the whole page as one string from a ReportInput, without reading files or the clock:
 * "now" is part of the input. MakeReport works out the last day's slots and whether there is
 * maintenance to show once, hands them to the sections that need them, and joins the sections in
 * the order they have on the page. The availability windows come from LastDay, which uses the
 * recent figures, and LastDays, which adds up the day summaries. The sections only read the input
 * and rely on its order: days oldest first, ended outages and spells newest first.
 */
#include "monitor/report/site_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "monitor/words/duration_words.h"
#include "monitor/words/monitor_texts.h"
#include "monitor/report/report_drawing.h"
#include "record/record_dates.h"

namespace brenvolt {
namespace {

// An ended outage's length from its start and end; its whole minutes where the times cannot be
// read (a file from elsewhere).
std::int64_t OutageSeconds(const PastOutage& outage) {
    const auto start = UtcOfLocalText(outage.startLocal);
    const auto end = UtcOfLocalText(outage.endLocal);
    // An end before its start counts as unreadable too, so the length cannot be negative. Times
    // two and a half minutes apart give 150 seconds, where the whole minutes would give 120.
    if (start && end && *end >= *start) return *end - *start;
    return std::int64_t{outage.minutes} * 60;
}

using namespace report;

// The 24 hours drawn, a slot of five minutes a point.
using Slots = std::vector<std::optional<SlotFigures>>;

// With nothing monitored there is a dash, not 0%, which would read as a day of outage. Ten seconds
// down in a fully monitored day of 86400 is 99.988%.
std::string PercentText(const Availability& availability) {
    const auto percent = availability.percent();
    return percent ? Fixed(*percent, 3) + "%" : "—";
}

// Grey stands both for a day without a summary and for one in which nothing was monitored. The
// limits are tried from the highest down, so their order matters: 600 seconds down of 86400 is
// 99.31% and takes the second colour.
std::string Colour(const DaySummary* day) {
    const std::optional<double> ratio =
        day ? UpRatio(day->monitoredSeconds, day->downSeconds) : std::nullopt;
    if (!ratio) return "#d0d0d0";
    const double up = 100.0 * *ratio;
    if (up >= 99.9) return "#2e9d46";
    if (up >= 99.0) return "#9ac23c";
    if (up >= 95.0) return "#f0a020";
    return "#d43a30";
}

// Shared by the 24-hour chart and the day bars, so that maintenance looks the same in both.
constexpr char kMaintenanceColour[] = "#6f86b3";

// The date is passed beside the day because a day without a summary has nowhere else to take it
// from.
std::string DayTitle(const DaySummary* day, const std::string& date) {
    if (!day) return date + " 无数据";
    if (day->maintenanceSeconds == 0) return day->date;
    return day->date + "，维护 " + texts::DurationWords(day->maintenanceSeconds);
}

// Whether the report has maintenance to show: without any it is the page it always was.
bool AnyMaintenance(const ReportInput& input) {
    // One source is enough: a spell under way, an ended one, a day's summary or the recent
    // figures. The answer switches the table's column, the chart's legend and the maintenance
    // section together; the coloured bands go by their own slot or day instead.
    return input.maintenance || !input.maintenanceSpells.empty() ||
           std::any_of(input.days.begin(), input.days.end(),
                       [](const DaySummary& day) { return day.maintenanceSeconds > 0; }) ||
           input.recent.anyMaintenance();
}

// A day's time in maintenance, as the bottom of its bar: its share of the day, and seen.
std::string MaintenanceBand(std::size_t slot, const DaySummary& day) {
    // The bar is 32 high. Six hours give 21600 * 32 / 86400 = 8; one hour gives 1 and is raised to
    // 3 so that it can be seen. The upper limit keeps a day of 25 hours, which would give 33,
    // inside the bar.
    const std::int64_t height =
        std::clamp<std::int64_t>(day.maintenanceSeconds * 32 / kDaySeconds, 3, 32);
    return "<rect class=\"maintenance\" x=\"" + std::to_string(slot * 8) + "\" y=\"" +
           std::to_string(32 - height) + "\" width=\"6\" height=\"" + std::to_string(height) +
           "\" fill=\"" + kMaintenanceColour + "\"><title>" + Escaped(day.date) + " 维护 " +
           texts::DurationWords(day.maintenanceSeconds) + "</title></rect>";
}

}  // namespace

// Kinds with a count of zero or less are left out, and the comma goes in only after something is
// written, so (0, 3, 0) gives "运行程序 3 次" without a stray comma.
std::string ActionsDone(int messagesSent, int programRuns, int restarts) {
    std::string done;
    const auto add = [&](int count, const char* what, const char* unit) {
        if (count <= 0) return;
        if (!done.empty()) done += "，";
        done += std::string(what) + " " + std::to_string(count) + " " + unit;
    };
    add(messagesSent, "短信", "条");
    add(programRuns, "运行程序", "次");
    add(restarts, "重启服务器", "次");
    return done.empty() ? "无" : done;
}

std::optional<double> Availability::percent() const {
    const std::optional<double> ratio = UpRatio(monitoredSeconds, downSeconds);
    if (!ratio) return std::nullopt;
    return 100.0 * *ratio;
}

Availability LastDay(const ReportInput& input) {
    const DaySummary summary = input.recent.lastDayCovered(input.now);
    // The whole slots up to now: a little less than 24 hours, as drawn.
    const std::int64_t period = input.now.utcSeconds - RecentFigures::lastDayStart(input.now);
    // Each figure is capped by the one it is part of, monitored first because the others depend on
    // it: down and slow time lie within monitored time, maintenance within what is left. With a
    // period of 86100 and 80000 monitored, maintenance can be 6100 at most, so the unmonitored
    // rest does not fall below zero.
    const std::int64_t monitored = std::min(summary.monitoredSeconds, period);
    return {period, monitored, std::min(summary.downSeconds, monitored),
            std::min(summary.maintenanceSeconds, period - monitored),
            std::min(summary.slowSeconds, monitored)};
}

Availability LastDays(const ReportInput& input, int days) {
    Availability availability;
    // Whole days before today plus today so far: 7 days at 10:00 are 6 * 86400 + 36000 = 554400
    // seconds.
    availability.periodSeconds = (days - 1) * kDaySeconds + input.now.secondsSinceMidnight();
    // Today and the days - 1 before it, by their dates: days with no figures were not monitored.
    const std::string first = DateBefore(DateOf(input.now), days - 1);
    for (const DaySummary& day : input.days) {
        // Dates are compared as text, which is their order in time only while year, month and day
        // stand in that order at fixed widths.
        if (day.date < first) continue;
        availability.monitoredSeconds += day.monitoredSeconds;
        // Capped day by day, not on the sum: otherwise one day's excess of down time would be
        // taken from another day's time up.
        availability.downSeconds += std::min(day.downSeconds, day.monitoredSeconds);
        availability.maintenanceSeconds += day.maintenanceSeconds;
        availability.slowSeconds += std::min(day.slowSeconds, day.monitoredSeconds);
    }
    return availability;
}

namespace {

// The document's head and the title.
std::string PageHead(const ReportInput& input) {
    // Leaves html and body open for MakeReport to close. The styles stand in the page itself, so
    // it needs no other file, and the @page rule sets it for printing on A4. The charset given
    // here holds only once the caller has converted the text.
    std::string html =
        "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
        "<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\"><title>Brenvolt监控报告 - " +
        Escaped(input.address) +
        "</title><style>"
        "@page{size:A4;margin:12mm}body{font-family:\"Microsoft YaHei\",SimSun,sans-serif;"
        "font-size:13px;color:#222;max-width:800px;margin:16px auto}"
        "h1{font-size:20px}h2{font-size:16px;margin-top:22px}h3{font-size:14px}"
        "table{border-collapse:collapse}td,th{border:1px solid #ccc;padding:3px "
        "8px;text-align:left}"
        ".up{color:#2e9d46;font-weight:bold}.down{color:#d43a30;font-weight:bold}"
        "svg text{font-size:11px;fill:#555}"
        "</style></head><body>";
    html += "<h1>Brenvolt网站监控报告</h1><p>监控网址：" + Escaped(input.address) + "</p>";
    return html;
}

// The state now: up or down, the last check, how the monitor runs, the certificate.
std::string StateSection(const ReportInput& input) {
    std::string html;
    html += "<p id=\"state\">当前状态：";
    // The outage alone decides between up and down; flapping is added after either.
    if (input.outage) {
        html += "<span class=\"down\">故障</span>，始于 " + Escaped(input.outage->startLocal) +
                "，首次：" + Escaped(input.outage->firstCause);
        // ReadReportInput fills an empty cause from the outage in the record, so this is left out
        // only when neither has one.
        if (!input.outageCause.empty()) html += "，最近一次：" + Escaped(input.outageCause);
    } else {
        html += "<span class=\"up\">正常</span>";
    }
    if (input.flapping) html += "，状态不稳定（自 " + Escaped(input.flapping->startLocal) + "）";
    html += "</p><p>最近一次检测：";
    const std::optional<ShownCheck>& last = input.lastCheck;
    // Three cases: an answer with its time, a check without an answer (a status of 0 or less),
    // whose time is not shown, and no check yet.
    html += last ? Escaped(last->local) +
                       (last->status > 0 ? "，用时 " + std::to_string(last->milliseconds) + " ms"
                                         : std::string("，无应答"))
                 : std::string("尚无");
    html += "</p><p>监控方式：" + Escaped(texts::MonitorModeText(input.mode)) + "；报告生成于 " +
            Escaped(input.now.local) + "</p>";
    if (input.certificate) {
        html += "<p>网站证书到期日：" + Escaped(input.certificate->localDate) + "</p>";
    }
    return html;
}

// Availability over 24 hours, 7, 30 and 365 days; time in maintenance and slow time where
// there is any.
std::string AvailabilitySection(const ReportInput& input, bool maintenance) {
    std::string html;
    // The longest window needs the days back to 364 before today, just as far as ReadReportInput
    // gathers them. A longer one would count the days before that as not monitored.
    const Availability windows[] = {LastDay(input), LastDays(input, 7), LastDays(input, 30),
                                    LastDays(input, 365)};
    // Asked of all windows at once, as a column belongs to the whole table: slow time in the 365
    // days alone still gives the 24-hour row its cell.
    const bool slow =
        std::any_of(std::begin(windows), std::end(windows),
                    [](const Availability& window) { return window.slowSeconds > 0; });
    html +=
        "<h2>可用率</h2><table "
        "id=\"availability\"><tr><th>时段</th><th>可用率</th><th>故障时长</th>" +
        std::string(slow ? "<th>响应慢时长</th>" : "") +
        std::string(maintenance ? "<th>维护时长</th>" : "") + "<th>未监控时长</th></tr>";
    const auto cell = [](std::int64_t seconds) {
        return "<td>" + texts::DurationWords(seconds) + "</td>";
    };
    // The optional cells have to follow the same two flags, in the same order, as the headings
    // above, or the columns shift.
    const auto row = [&](const std::string& name, const Availability& availability) {
        // What is neither monitored nor maintenance is the unmonitored rest; down time is part of
        // the monitored time and is not taken off again. A period of 86100 with 80000 monitored
        // and 3600 in maintenance leaves 2500. The floor of zero is for LastDays, which counts
        // past days as 24 hours each while a day with a clock change can have 25 monitored.
        html += "<tr><td>" + name + "</td><td>" + PercentText(availability) + "</td>" +
                cell(availability.downSeconds) + (slow ? cell(availability.slowSeconds) : "") +
                (maintenance ? cell(availability.maintenanceSeconds) : "") +
                cell(std::max<std::int64_t>(0, availability.periodSeconds -
                                                   availability.monitoredSeconds -
                                                   availability.maintenanceSeconds)) +
                "</tr>";
    };
    // Same order and number as the windows, since the loop pairs them by index.
    const char* names[] = {"最近 24 小时", "最近 7 天", "最近 30 天", "最近 365 天"};
    for (std::size_t i = 0; i < std::size(names); ++i) row(names[i], windows[i]);
    html += "</table>";
    return html;
}

// Response times over the last 24 hours, per 5 minutes.
std::string ResponseTimeSection(const ReportInput& input, const Slots& slots, bool maintenance) {
    std::string html;
    std::vector<std::optional<double>> medians(kBuckets);
    std::vector<std::optional<double>> slowest(kBuckets);
    double top = 0;
    for (int i = 0; i < kBuckets; ++i) {
        // A slot without an answer stays empty, so Polylines breaks the line there and does not
        // draw it down to zero. The slots have to number kBuckets, as they are indexed up to it.
        if (!slots[i] || slots[i]->answered == 0) continue;
        medians[i] = slots[i]->medianMilliseconds;
        slowest[i] = slots[i]->slowestMilliseconds;
        top = std::max(top, *slowest[i]);
    }
    // With no answers at all the top is 0, and NiceTop makes it 1, so the empty chart still has a
    // scale.
    top = NiceTop(top);
    html += "<h2>响应时间</h2>" +
            ChartStart("最近 24 小时，每 5 分钟：中位数（蓝）与最慢（灰），失败（红）" +
                           std::string(maintenance ? "，维护（蓝灰）" : ""),
                       top, " ms") +
            HourAxis(input.now);
    const double step = static_cast<double>(kChartWidth) / kBuckets;
    // The bands are written before the lines because SVG paints in document order, and the lines
    // have to stay on top. A slot is 2.5 wide, so slot 12 starts at 30.0. A slot with both
    // maintenance and failures gets both bands, which are translucent and show through each other.
    for (int i = 0; i < kBuckets; ++i) {
        if (!slots[i]) continue;
        if (slots[i]->inMaintenance) {
            html += "<rect class=\"maintenance\" x=\"" + Fixed(i * step, 1) +
                    "\" y=\"0\" width=\"" + Fixed(step, 1) + "\" height=\"" +
                    std::to_string(kChartHeight) + "\" fill=\"" + kMaintenanceColour +
                    "\" fill-opacity=\"0.45\"><title>维护</title></rect>";
        }
        if (slots[i]->failures > 0) {
            html += "<rect class=\"failed\" x=\"" + Fixed(i * step, 1) + "\" y=\"0\" width=\"" +
                    Fixed(step, 1) + "\" height=\"" + std::to_string(kChartHeight) +
                    "\" fill=\"#d43a30\" fill-opacity=\"0.35\"/>";
        }
    }
    // The medians come last, so they cover the slowest times where the two lines meet. The closing
    // tag ends the svg that ChartStart opened.
    html += Polylines(slowest, top, "#999") + Polylines(medians, top, "#2a6fdb") + "</svg>";
    return html;
}

// Response times per day for 30 days.
std::string DailyResponseSection(const ReportInput& input) {
    std::string html;
    // Capped by the number of days there are, so the unsigned subtraction that starts the loop
    // cannot wrap.
    const std::size_t recentDays = std::min<std::size_t>(input.days.size(), 30);
    std::vector<std::optional<double>> dayMedians;
    std::vector<std::optional<double>> dayP95;
    double dayTop = 0;
    for (std::size_t i = input.days.size() - recentDays; i < input.days.size(); ++i) {
        const DaySummary& day = input.days[i];
        // A day counts as answered when some check did not fail, or when a p95 above zero shows
        // that times were measured. Any other day becomes a gap, not a point at zero.
        const bool answered = day.checks > day.failures || day.p95Milliseconds > 0;
        dayMedians.push_back(answered ? std::optional<double>(day.medianMilliseconds)
                                      : std::nullopt);
        dayP95.push_back(answered ? std::optional<double>(day.p95Milliseconds) : std::nullopt);
        dayTop = std::max<double>(dayTop, day.p95Milliseconds);
    }
    // One day is one point, and a line needs two: until then the frame would stand empty.
    const auto answeredDays = std::count_if(dayMedians.begin(), dayMedians.end(),
                                            [](const auto& median) { return median.has_value(); });
    if (answeredDays < 2) {
        return "<h2>最近 30 天</h2><p class=\"none\">尚无 30 "
               "天的数据：每天一个点，第二天起可见</p>";
    }
    {
        dayTop = NiceTop(dayTop);
        html += ChartStart("最近 30 天，每天：中位数（蓝）与 95%（灰）", dayTop, " ms") +
                Polylines(dayP95, dayTop, "#999") + Polylines(dayMedians, dayTop, "#2a6fdb") +
                "</svg>";
    }
    return html;
}

// One bar a day for 90 days.
std::string DayBarsSection(const ReportInput& input) {
    // ReadReportInput always adds today, so this is reached only with an input put together in
    // another way.
    if (input.days.empty()) return "<h2>最近 90 天</h2><p class=\"none\">尚无数据</p>";
    std::string html;
    html +=
        "<h2>最近 90 天</h2><svg id=\"days\" xmlns=\"http://www.w3.org/2000/svg\" width=\"720\" "
        "height=\"40\" viewBox=\"0 0 720 40\">";
    // Holds pointers into input.days, which does not change while the map lives. Of two summaries
    // with the same date the later one in the list wins.
    std::map<std::string, const DaySummary*> byDate;
    for (const DaySummary& day : input.days) byDate[day.date] = &day;
    const std::string today = DateOf(input.now);
    // 90 slots of 8 fill the width of 720; a bar takes 6 of them and leaves a gap of 2.
    for (std::size_t slot = 0; slot < 90; ++slot) {
        // The last slot is today, each before it the day before.
        const std::string date = DateBefore(today, static_cast<int>(89 - slot));
        const auto found = byDate.find(date);
        const DaySummary* day = found == byDate.end() ? nullptr : found->second;
        html += "<rect x=\"" + std::to_string(slot * 8) +
                "\" y=\"0\" width=\"6\" height=\"32\" fill=\"" + Colour(day) + "\"><title>" +
                DayTitle(day, date) + "</title></rect>";
        // Written after the bar so that it lies over its foot, where its own title, with the time
        // in maintenance, is the one shown.
        if (day && day->maintenanceSeconds > 0) html += MaintenanceBand(slot, *day);
    }
    html += "</svg>";
    return html;
}

// What the server showed at an outage's start, below its cause.
std::string Diagnosed(const std::string& diagnosis) {
    // Brings its own line break, so a cell without a diagnosis gets no empty line.
    return diagnosis.empty() ? "" : "<br><small>诊断：" + Escaped(diagnosis) + "</small>";
}

// The repair steps taken for an outage, below what was done.
std::string Repaired(const std::string& repairs) {
    return repairs.empty() ? "" : "<br><small>自动修复：" + Escaped(repairs) + "</small>";
}

// The outage under way and those that ended.
std::string OutagesSection(const ReportInput& input) {
    std::string html;
    html +=
        "<h2>故障记录</h2><table id=\"outages\"><tr><th>开始</th><th>结束</th><th>时长</th>"
        "<th>首次原因</th><th>处理</th></tr>";
    // The outage under way comes first and does not count towards the limit on ended ones. Its
    // length runs from its UTC start to now, so a change of the local clock does not alter it.
    if (input.outage) {
        html += "<tr><td>" + Escaped(input.outage->startLocal) + "</td><td>尚未恢复</td><td>" +
                texts::DurationWords(input.now.utcSeconds - input.outage->startUtc) + "</td><td>" +
                Escaped(input.outage->firstCause) + Diagnosed(input.outage->diagnosis) +
                "</td><td>" +
                ActionsDone(input.outage->messagesSent, input.outage->programRuns,
                            input.outage->restarts) +
                Repaired(input.outage->repairsTaken) + "</td></tr>";
    }
    // Counts the rows written, not the outages looked at: those of another address take no place
    // in the limit, and if all are skipped the table still says "无". An outage without an address
    // is taken as this site's.
    std::size_t listed = 0;
    for (const PastOutage& outage : input.outages) {
        // Another page's (one watched before): not this site's outage.
        if (!outage.address.empty() && outage.address != input.address) continue;
        // The list is newest first, so stopping here drops the oldest.
        if (listed == kReportedOutages) break;
        ++listed;
        html += "<tr><td>" + Escaped(outage.startLocal) + "</td><td>" + Escaped(outage.endLocal) +
                "</td><td>" + texts::DurationWords(OutageSeconds(outage)) + "</td><td>" +
                Escaped(outage.firstCause) + Diagnosed(outage.diagnosis) + "</td><td>" +
                ActionsDone(outage.messagesSent, outage.programRuns, outage.restarts) +
                Repaired(outage.repairs) + "</td></tr>";
    }
    if (!input.outage && listed == 0) html += "<tr><td colspan=\"5\">无</td></tr>";
    html += "</table>";
    return html;
}

// The maintenance under way and the spells that ended, with what held them.
// A table of spells, the one under way first (ending as underWayEnd says).
std::string SpellsSection(const std::string& title, const std::string& id,
                          const std::string& reasonTitle, const std::optional<Spell>& underWay,
                          const std::string& underWayEnd, const std::vector<Spell>& spells) {
    std::string html = "<h2>" + title + "</h2><table id=\"" + id +
                       "\"><tr><th>开始</th><th>结束</th><th>时长</th><th>" + reasonTitle +
                       "</th></tr>";
    // The end goes in as it stands, so both calls below escape it first. The length is the spell's
    // own seconds, also for the one under way: nothing is worked out from now here.
    const auto row = [&](const Spell& spell, const std::string& end) {
        html += "<tr><td>" + Escaped(spell.startLocal) + "</td><td>" + end + "</td><td>" +
                texts::DurationWords(spell.seconds) + "</td><td>" + Escaped(spell.reason) +
                "</td></tr>";
    };
    if (underWay) row(*underWay, Escaped(underWayEnd));
    for (const Spell& spell : spells) row(spell, Escaped(spell.endLocal));
    if (!underWay && spells.empty()) html += "<tr><td colspan=\"4\">无</td></tr>";
    return html + "</table>";
}

std::string MaintenanceSection(const ReportInput& input, bool maintenance) {
    // The flag also looks at the day summaries and the recent figures, so the table can appear
    // with "无" alone when those hold maintenance but no spell is listed.
    if (!maintenance) return "";
    // The end is handed over unescaped because SpellsSection escapes it; doing it here as well
    // would turn & into &amp;amp;.
    return SpellsSection("维护记录", "maintenance", "原因", input.maintenance,
                         "进行中，至 " + input.maintenanceUntil, input.maintenanceSpells);
}

// Only once the site has flapped.
std::string FlappingSection(const ReportInput& input) {
    // Goes by the spells alone, so unlike the maintenance table this one has a row whenever it is
    // shown.
    if (!input.flapping && input.flappingSpells.empty()) return "";
    return SpellsSection("状态不稳定记录", "flapping", "变化", input.flapping, "进行中",
                         input.flappingSpells);
}

// The load over 24 hours, with its thresholds.
std::string LoadSection(const ReportInput& input, const Slots& slots) {
    std::string html;
    std::vector<std::optional<double>> cpu(kBuckets);
    std::vector<std::optional<double>> memory(kBuckets);
    for (int i = 0; i < kBuckets; ++i) {
        if (!slots[i]) continue;
        // Processor load is averaged over its own count and memory over all checks, so a slot can
        // have one value without the other. A count of zero leaves a gap and avoids the division.
        // The cast keeps the fraction: 250 over 3 is 83.3.
        if (slots[i]->cpuCount > 0)
            cpu[i] = static_cast<double>(slots[i]->cpuSum) / slots[i]->cpuCount;
        if (slots[i]->checks > 0) {
            memory[i] = static_cast<double>(slots[i]->memorySum) / slots[i]->checks;
        }
    }
    html += "<h2>服务器负载</h2>" +
            ChartStart("最近 24 小时，每 5 分钟：CPU（橙）与内存（紫），虚线为阈值", 100, "%") +
            HourAxis(input.now);
    for (const auto& [threshold, colour] :
         {std::pair{input.cpuThreshold, "#e07b00"}, std::pair{input.memoryThreshold, "#7b3fb0"}}) {
        // The default threshold of 101 means none: its line would lie above the frame.
        if (threshold > 100) continue;
        // The scale is fixed at 100, so a threshold of 80 lies at 150 - 0.8 * 150 = 30.0. Its
        // colour is that of the line it belongs to.
        const std::string y = Fixed(kChartHeight - threshold / 100.0 * kChartHeight, 1);
        html += "<line x1=\"0\" y1=\"" + y + "\" x2=\"" + std::to_string(kChartWidth) + "\" y2=\"" +
                y + "\" stroke=\"" + colour + "\" stroke-dasharray=\"4 3\"/>";
    }
    html += Polylines(cpu, 100, "#e07b00") + Polylines(memory, 100, "#7b3fb0") + "</svg>";
    return html;
}

}  // namespace

std::string MakeReport(const ReportInput& input) {
    const Slots slots = input.recent.lastDay(input.now);
    const bool maintenance = AnyMaintenance(input);
    // The sections depend only on the input and the two values above, so it does not matter in
    // which order they are evaluated, only in which order they are joined: the head opens the body
    // that the last piece closes.
    return PageHead(input) + StateSection(input) + AvailabilitySection(input, maintenance) +
           ResponseTimeSection(input, slots, maintenance) + DailyResponseSection(input) +
           DayBarsSection(input) + OutagesSection(input) + FlappingSection(input) +
           MaintenanceSection(input, maintenance) + LoadSection(input, slots) + "</body></html>\n";
}

}  // namespace brenvolt
