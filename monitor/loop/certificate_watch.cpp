/*
 * Follows the end date of the site's certificate from check to check. A new or still unwritten end
 * is saved first; then the days left decide on a daily warning and a single text message.
 */
#include "monitor/loop/certificate_watch.h"

#include "monitor/words/monitor_texts.h"
#include "monitor/request/web_address.h"
#include "record/certificate_record.h"

namespace brenvolt {

void CertificateWatch::watch(const CertificateEnd& certificate, const MonitorSettings& settings) {
    if (!last_ || last_->utcSeconds != certificate.utcSeconds ||
        last_->localDate != certificate.localDate || !lastWritten_) {
        lastWritten_ = WriteCertificateEnd(paths_, certificate);
        journal_.fileWritten(paths_.certificateRecord, lastWritten_);
    }
    last_ = certificate;
    const Timestamp time = clock_.now();
    const std::int64_t left = certificate.utcSeconds - time.utcSeconds;
    if (left < 0) return;  // an expired one fails the page already
    // Whole days, rounded down: 14 days and 23 hours left count as 14 and already warn.
    const int days = static_cast<int>(left / (24 * 60 * 60));
    if (days > kCertificateWarningDays) return;
    if (warnedUtc_ == 0 || time.utcSeconds - warnedUtc_ >= 24 * 60 * 60) {
        warnedUtc_ = time.utcSeconds;
        journal_.logEvent(EventSeverity::Warning,
                          texts::CertificateEnds(certificate.localDate, days));
    }
    // Keyed by the certificate's end, so a renewed certificate can have a message of its own.
    if (settings.sms && days <= kCertificateMessageDays && messagedFor_ != certificate.utcSeconds) {
        messagedFor_ = certificate.utcSeconds;  // once for this certificate
        actions_.sendMessage(settings, texts::CertificateMessage(WithoutCredentials(settings.url),
                                                                 certificate.localDate, days));
    }
}

}  // namespace brenvolt
