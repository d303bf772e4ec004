/*
 * Turns the error number of a failed request into the words shown for it. Codes that mean the same
 * to a reader share one text, and a general TLS failure is narrowed down by what was found wrong
 * with the certificate. A code without words of its own is shown as its number.
 */
#include "monitor/http_failure.h"

namespace brenvolt {

std::string HttpFailureText(std::uint32_t code, const CertificateProblems& certificate) {
    switch (code) {
        case 12002:  // ERROR_WINHTTP_TIMEOUT
        case 10060:  // WSAETIMEDOUT
            return "超时";
        case 12029:  // ERROR_WINHTTP_CANNOT_CONNECT
            return "无法连接";
        case 12007:  // ERROR_WINHTTP_NAME_NOT_RESOLVED
            return "无法解析主机名";
        case 12030:  // ERROR_WINHTTP_CONNECTION_ERROR
            return "连接中断";
        case 10054:  // WSAECONNRESET
            return "连接被服务器重置";
        case 12005:  // ERROR_WINHTTP_INVALID_URL
        case 12006:  // ERROR_WINHTTP_UNRECOGNIZED_SCHEME
            return "网址无效";
        case 12156:  // ERROR_WINHTTP_REDIRECT_FAILED
            return "重定向循环或重定向次数过多";
        case 12150:  // ERROR_WINHTTP_HEADER_NOT_FOUND: a redirect without Location
            return "重定向没有目标地址";
        case 12152:  // ERROR_WINHTTP_INVALID_SERVER_RESPONSE
            return "服务器的回答不是HTTP";
        case 12045:  // ERROR_WINHTTP_SECURE_INVALID_CA
            return "安全连接失败：证书的签发者不受信任";
        case 12037:  // ERROR_WINHTTP_SECURE_CERT_DATE_INVALID
            return "安全连接失败：证书已过期或尚未生效";
        case 12038:  // ERROR_WINHTTP_SECURE_CERT_CN_INVALID
            return "安全连接失败：证书与主机名不符";
        case 12157:  // ERROR_WINHTTP_SECURE_CHANNEL_ERROR
        case 12175:  // ERROR_WINHTTP_SECURE_FAILURE
            // The first problem that holds decides the text: a certificate both expired and issued
            // for another name is reported as expired. The calls back into this function keep the
            // wording equal to that of the specific codes.
            if (certificate.untrustedIssuer) return HttpFailureText(12045);
            if (certificate.expired) return HttpFailureText(12037);
            if (certificate.wrongName) return HttpFailureText(12038);
            if (certificate.revoked) return "安全连接失败：证书已被吊销";
            return "安全连接失败";
        default:
            return "网络错误 " + std::to_string(code);
    }
}

}  // namespace brenvolt
