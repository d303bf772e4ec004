// Requests over HTTP as the monitor makes them: the page it watches, and the gateways it tells.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace brenvolt {

// The certificate of the server a page came from over a secure connection.
struct CertificateExpiry {
    std::int64_t utcSeconds = 0;
    std::string localDate;  // "2027-01-05"
};

struct HttpAnswer {
    bool answered = false;  // false: no connection, time-out or other transport failure
    int status = 0;
    std::string body;
    std::string error;  // when not answered
    int milliseconds = 0;
    bool cancelled = false;  // the monitor was told to stop while the request was under way
    std::optional<CertificateExpiry> certificate;  // when the page came over https
    int redirects = 0;     // followed on the way to the answer
    std::string finalUrl;  // the answer's address, after them
};

class WebRequests {
  public:
    virtual ~WebRequests() = default;

    // GET with redirects followed, within the time-out; a stop cancels it.
    virtual HttpAnswer get(const std::string& url, int timeoutSeconds) = 0;
    // POST of a JSON text (UTF-8) as application/json, under the same rules.
    virtual HttpAnswer postJson(const std::string& url, const std::string& json,
                                int timeoutSeconds) = 0;
};

}  // namespace brenvolt
