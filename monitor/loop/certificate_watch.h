// The server certificate of a page that came over https: warned of once a day from
// kCertificateWarningDays before its end, and one text message when it comes closer still.
#pragma once

#include <cstdint>
#include <optional>

#include "monitor/outage/monitor_actions.h"
#include "monitor/journal/monitor_journal.h"
#include "monitor/settings/monitor_settings.h"
#include "monitor/ports/monitor_system.h"
#include "record/monitor_paths.h"

namespace brenvolt {

inline constexpr int kCertificateWarningDays = 14;
inline constexpr int kCertificateMessageDays = 7;

class CertificateWatch {
  public:
    CertificateWatch(Clock& clock, const MonitorPaths& paths, MonitorJournal& journal,
                     MonitorActions& actions)
        : clock_(clock), paths_(paths), journal_(journal), actions_(actions) {}

    // The certificate of a page that passed; a new one is kept in the record for --report.
    void watch(const CertificateEnd& certificate, const MonitorSettings& settings);
    // The last one watched.
    const std::optional<CertificateEnd>& last() const { return last_; }

  private:
    Clock& clock_;
    const MonitorPaths& paths_;
    MonitorJournal& journal_;
    MonitorActions& actions_;
    std::optional<CertificateEnd> last_;
    bool lastWritten_ = false;      // whether last_ is in its file
    std::int64_t warnedUtc_ = 0;    // the last warning of a certificate's end
    std::int64_t messagedFor_ = 0;  // the end of the certificate a message went for
};

}  // namespace brenvolt
