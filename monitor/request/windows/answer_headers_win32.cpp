#include "answer_headers_win32.h"

#include <wincrypt.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>

#include "platform/file_time.h"
#include "platform/wide_text.h"

namespace brenvolt {
namespace {

// A header's text, however long (within the headers' limit); nothing when there is none.
std::optional<std::wstring> HeaderText(HINTERNET request, DWORD query) {
    DWORD size = 0;
    WinHttpQueryHeaders(request, query, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER,
                        &size, WINHTTP_NO_HEADER_INDEX);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0 || size > kMaxHeaderBytes * 2) {
        return std::nullopt;
    }
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    DWORD bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (!WinHttpQueryHeaders(request, query, WINHTTP_HEADER_NAME_BY_INDEX, text.data(), &bytes,
                             WINHTTP_NO_HEADER_INDEX)) {
        return std::nullopt;
    }
    text.resize(bytes / sizeof(wchar_t));
    return text;
}

}  // namespace

DWORD StatusOf(HINTERNET request) {
    DWORD status = 0;
    DWORD size = sizeof status;
    WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                        WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
    return status;
}

std::optional<std::string> RedirectLocation(HINTERNET request) {
    const DWORD status = StatusOf(request);
    if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308) {
        return std::nullopt;
    }
    const std::optional<std::wstring> text = HeaderText(request, WINHTTP_QUERY_LOCATION);
    return text ? Narrow(*text) : std::string();
}

std::optional<unsigned long long> AnnouncedLength(HINTERNET request) {
    wchar_t text[32] = {};
    DWORD size = sizeof text;
    if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_HEADER_NAME_BY_INDEX,
                             text, &size, WINHTTP_NO_HEADER_INDEX)) {
        return std::nullopt;
    }
    wchar_t* end = nullptr;
    const unsigned long long length = std::wcstoull(text, &end, 10);
    if (end == text) return std::nullopt;
    return length;
}

std::string ContentEncoding(HINTERNET request) {
    const std::optional<std::wstring> text = HeaderText(request, WINHTTP_QUERY_CONTENT_ENCODING);
    return text ? Narrow(*text) : std::string();
}

std::optional<CertificateEnd> CertificateOf(HINTERNET request) {
    PCCERT_CONTEXT certificate = nullptr;
    DWORD size = sizeof certificate;
    if (!request ||
        !WinHttpQueryOption(request, WINHTTP_OPTION_SERVER_CERT_CONTEXT, &certificate, &size) ||
        !certificate) {
        return std::nullopt;
    }
    const FILETIME notAfter = certificate->pCertInfo->NotAfter;
    CertFreeCertificateContext(certificate);
    CertificateEnd expiry;
    expiry.utcSeconds = std::max<std::int64_t>(0, UnixSecondsOf(notAfter));
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    if (FileTimeToSystemTime(&notAfter, &utc) &&
        SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
        char date[16];
        std::snprintf(date, sizeof date, "%04u-%02u-%02u", local.wYear, local.wMonth, local.wDay);
        expiry.localDate = date;
    }
    return expiry;
}

}  // namespace brenvolt
