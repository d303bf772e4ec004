/*
 * Keeps the end of a certificate in a small file that is replaced whole at each write and checked
 * for form when read back. The reader reports a file with unusable content as damaged, but an
 * absent, unreadable or blank one gives nothing without a report.
 */
#include "record/certificate_record.h"

#include "platform/file_system.h"
#include "platform/number_text.h"
#include "record/csv.h"

namespace brenvolt {
namespace {

// "2027-01-05"
bool IsLocalDate(std::string_view text) {
    // The length is tested first, which keeps the indexing and the substr calls after it in range.
    return text.size() == 10 && text[4] == '-' && text[7] == '-' && AllDigits(text.substr(0, 4)) &&
           AllDigits(text.substr(5, 2)) && AllDigits(text.substr(8, 2));
}

}  // namespace

std::optional<CertificateEnd> ReadCertificateEnd(const MonitorPaths& paths, DamagedFiles* damaged) {
    std::vector<std::string> lines = csv::ReadLines(paths.certificateRecord);
    std::erase(lines, "");
    if (lines.empty()) return std::nullopt;
    const auto utc = csv::NumberIn<std::int64_t>(lines[0]);
    if (lines.size() < 2 || !utc || !IsLocalDate(lines[1])) {
        if (damaged) damaged->push_back({paths.certificateRecord, lines.size(), true});
        return std::nullopt;
    }
    return CertificateEnd{*utc, lines[1]};
}

bool WriteCertificateEnd(const MonitorPaths& paths, const CertificateEnd& end) {
    try {
        // OneLine keeps the date from spreading over further lines, since the reader takes it from
        // the second.
        fs::ReplaceFileContents(paths.certificateRecord, std::to_string(end.utcSeconds) + "\r\n" +
                                                             csv::OneLine(end.localDate) + "\r\n");
    } catch (const FileError&) {
        return false;
    }
    return true;
}

}  // namespace brenvolt
