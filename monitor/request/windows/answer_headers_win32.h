// What an answer's headers and its connection tell: its status, where a redirect points, the
// body's announced length and encoding, the end of the server's certificate.
#pragma once

#include <windows.h>

#include <winhttp.h>

#include <optional>
#include <string>

#include "monitor/request/web_requests.h"

namespace brenvolt {

// WinHTTP's own default on Windows; set so that it holds wherever the option is honoured.
inline constexpr DWORD kMaxHeaderBytes = 64u << 10;

// The answer's status; 0 when it has none.
DWORD StatusOf(HINTERNET request);

// Where a redirect points (empty when it names no place); nothing when the answer is none.
std::optional<std::string> RedirectLocation(HINTERNET request);

// The Content-Length the server announced, if it did.
std::optional<unsigned long long> AnnouncedLength(HINTERNET request);

// The Content-Encoding the server named, if any, as ASCII.
std::string ContentEncoding(HINTERNET request);

// When the server's certificate ends, for a request whose answer came over a secure connection
// (after the redirects: the request's own connection); nothing otherwise.
std::optional<CertificateEnd> CertificateOf(HINTERNET request);

}  // namespace brenvolt
