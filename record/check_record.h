// The record of the site, which the monitor writes and the console reads: one line per check
// in a file per local day beside the log, kept 31 days, and one line per day with its figures
// in a file per year, kept two years more. Plain CSV in the ANSI code page with a header, which
// a spreadsheet opens as columns. Old data goes in whole files; a damaged or cut-short line is
// skipped.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <set>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/local_time.h"
#include "record/check_addresses.h"
#include "record/check_entry.h"
#include "record/csv.h"
#include "record/day_summary.h"
#include "record/monitor_paths.h"
#include "record/recent_figures.h"
#include "record/record_dates.h"

namespace brenvolt {

inline constexpr int kRecordDays = 31;
inline constexpr int kSummaryYears = 2;  // besides this year's

// What adding an entry did beyond appending it, for the monitor to say once.
struct RecordNews {
    bool written = false;         // the entry and any that waited are in their files
    bool firstUnwritten = false;  // this entry waits: the first since the record was last written
    bool writtenAgain = false;    // entries that waited went in with this one
    bool dateOutOfRange = false;  // a year the files cannot name (past 9999): not recorded
    std::string clockAhead;       // the date of an entry far ahead of the record's newest day
    std::string clockBack;        // the date of an entry before the record's newest day
    std::string keptApart;        // where the checks of a clock behind the record go meanwhile
    // The date of a jump ahead that the monitor's elapsed time does not bear out, and where its
    // checks go meanwhile; said once a jump. clockRightAgain: the checks go to their days again.
    std::string aheadUnproven;
    std::string aheadKeptApart;
    bool clockRightAgain = false;
    // The days of a jump ahead that did not stay, moved apart; days an earlier version set
    // aside, in their files again.
    std::vector<std::string> setAside;
    std::vector<std::string> broughtBack;
    // Files of the record with lines that could not be read, and how many: read as far as they
    // are right, never rewritten from what was read; each said once while the record lives.
    DamagedFiles damaged;
};

class CheckRecord {
  public:
    // folder with its final separator.
    explicit CheckRecord(std::string folder);

    // Appends the entry to its day's file; one that cannot be written now (a reader holding the
    // file without sharing, say) waits, up to kMaxWaitingEntries, and goes before the next. The
    // first entry of a new day summarizes the days before it that have no summary, or that grew
    // after it, and removes what is past keeping by what was recorded (closeDaysBefore). An
    // entry dated before the newest day recorded is of a wrong clock: it goes to its
    // wrong-clock file, apart from the days, until the clock reaches the record again; unless
    // the clock came back to where the record was before a jump ahead of fewer than
    // kRecordDays days: then those days go apart and the entry to its day.
    // steadyMilliseconds: the monitor's monotonic clock at the check, which no wall-clock date
    // can move. Given, a date after the newest day recorded counts only when the elapsed time
    // bears it out (within kBorneOutSlackSeconds); a jump it does not is kept apart, in the
    // wrong-clock file of its date, until the clock has held there for kRecordDays days of
    // elapsed time. Not given (before the monitor's first check, in tests), only the dates
    // judge, as after a restart.
    RecordNews add(const CheckEntry& entry,
                   std::optional<std::int64_t> steadyMilliseconds = std::nullopt);

    // A day's entries as its file holds them, damaged lines left out.
    std::vector<CheckEntry> day(std::string_view date) const;
    // The same an entry at a time, without holding the day; the lines that could not be read.
    std::size_t eachOfDay(std::string_view date,
                          const std::function<void(const CheckEntry&)>& take) const;
    // The same a line at a time in its compact form into the sieve, as the figures of many
    // checks read them; the checks before fromUtc that name no address passed over unread up to
    // the first one at or after it (one after a clock set back is told: its reader keeps to its
    // own bound).
    std::size_t eachLineOfDay(
        std::string_view date, AddressSieve& into,
        std::int64_t fromUtc = std::numeric_limits<std::int64_t>::min()) const;
    // Whether any day's file is there: whether anything was recorded at all.
    bool holdsAnyDay() const;
    // The day summaries of a year ("2026"), in file order; a day summarized again appears again,
    // the later line the one that counts.
    std::vector<DaySummary> summaries(std::string_view year) const;

    std::string dayFile(std::string_view date) const;
    std::string summaryFile(std::string_view year) const;
    // How many entries wait to be written.
    std::size_t waiting() const { return waiting_.size(); }

  private:
    struct Waiting {
        std::string file;
        std::string line;
    };
    void takeNewDate(const std::string& date, RecordNews& news);
    // Behind the entries that wait, the oldest dropped past kMaxWaitingEntries; whether all
    // are written now.
    bool append(const std::string& file, const CheckEntry& entry);
    bool writeWaiting();
    void closeDaysBefore(const std::string& date, std::vector<std::string> days, RecordNews& news);
    // Lines of a file that could not be read, for news once.
    void noteDamaged(const std::string& file, std::size_t lines, RecordNews& news);
    void setApart(const std::vector<std::string>& days, RecordNews& news);
    void bringBack(const std::string& date, RecordNews& news);
    // Whether the elapsed time bears the entry's time out, and the clock's jump followed.
    bool borneOut(std::int64_t utcSeconds, std::int64_t steadyMilliseconds);

    // A moment whose wall-clock time the elapsed time bore out.
    struct Moment {
        std::int64_t utcSeconds = 0;
        std::int64_t steadyMilliseconds = 0;
    };
    std::optional<Moment> proven_;
    // A jump ahead not borne out: how far ahead of the elapsed time, and since when it holds.
    struct Jump {
        std::int64_t aheadSeconds = 0;
        std::int64_t sinceSteady = 0;
    };
    std::optional<Jump> jump_;
    bool aheadApart_ = false;  // the last entry went apart for a jump ahead

    MonitorPaths paths_;
    std::string lastDate_;     // of the last entry added
    std::string address_;      // the last a marker added named
    bool wrongClock_ = false;  // its entries go apart
    std::set<std::string> saidDamaged_;
    std::deque<Waiting> waiting_;
};

// More entries than this waiting are dropped, the oldest first: a day of checks a minute apart.
inline constexpr std::size_t kMaxWaitingEntries = 24 * 60;
// An entry dated more than this many days after the newest day recorded is the clock ahead.
inline constexpr int kClockAheadDays = 2;
// How far the wall clock may run ahead of the elapsed time since a time it bore out: a day, for
// corrections and the steady clock's drift, never adding up.
inline constexpr std::int64_t kBorneOutSlackSeconds = 24 * 60 * 60;

// The last check as the report and the console name it.
struct ShownCheck {
    std::string local;  // "2026-12-16 10:00:10 +08:00"
    int status = 0;     // 0: no answer
    int milliseconds = 0;
};

struct RecentChecks {
    RecentFigures figures;
    std::optional<ShownCheck> last;  // the last that was not a start or stop
};
// The last 24 hours' checks of the address from the day files of today and yesterday, as their
// figures: those of other addresses left out (OfAddress).
RecentChecks ReadRecentChecks(const std::string& folder, const Timestamp& now,
                              std::string_view address);

// The median response time of the address's answered checks in the last days days, from the
// day files; nothing until they hold a day of them (the first at least 24 hours back).
std::optional<int> MedianMilliseconds(const std::string& folder, const Timestamp& now, int days,
                                      std::string_view address);

}  // namespace brenvolt
