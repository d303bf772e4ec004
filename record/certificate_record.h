// The end of the server certificate of the last page that came over https, kept for the report
// that --report makes while the monitor runs: a UTC second and the local date, one per line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "record/csv.h"
#include "record/monitor_paths.h"

namespace brenvolt {

struct CertificateEnd {
    std::int64_t utcSeconds = 0;
    std::string localDate;  // "2027-01-05"
};

// Nothing when there is none, or none that can be read: then added to damaged, when given.
std::optional<CertificateEnd> ReadCertificateEnd(const MonitorPaths& paths,
                                                 DamagedFiles* damaged = nullptr);
// In one step, never through a link. False when it could not be written.
[[nodiscard]] bool WriteCertificateEnd(const MonitorPaths& paths, const CertificateEnd& end);

}  // namespace brenvolt
