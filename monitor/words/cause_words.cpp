/*
 * Turns the facts of a failed check into the one sentence its readers see. CauseWords picks the
 * wording by the cause's kind and passes on only the fields that kind uses; for an unreachable
 * page it first has RequestFailureText name the reason, then sets it inside the sentence. Both are
 * switches that end in a return for a value no case returned on. Neither keeps any state, so they
 * may be called in any order.
 */
#include "monitor/words/cause_words.h"

#include "monitor/words/monitor_texts.h"
#include "monitor/words/page_rule_texts.h"

namespace brenvolt {

// Why a page could not be fetched, in the words of the log, the messages and the record.
std::string RequestFailureText(RequestFailure failure, std::uint32_t systemCode) {
    switch (failure) {
        // No failure gives an empty text, not a word for success.
        case RequestFailure::None:
            return {};
        case RequestFailure::InvalidAddress:
            return "网址无效";
        case RequestFailure::NameNotResolved:
            return "无法解析主机名";
        case RequestFailure::NameServerSilent:
            return "解析主机名超时：名称服务器未应答";
        case RequestFailure::CannotConnect:
            return "无法连接";
        case RequestFailure::TimedOut:
            return "超时";
        case RequestFailure::ConnectionBroken:
            return "连接中断";
        case RequestFailure::ConnectionReset:
            return "连接被服务器重置";
        case RequestFailure::RedirectLoop:
            return "重定向循环或重定向次数过多";
        case RequestFailure::RedirectWithoutTarget:
            return "重定向没有目标地址";
        case RequestFailure::NotHttp:
            return "服务器的回答不是HTTP";
        case RequestFailure::UntrustedIssuer:
            return "安全连接失败：证书的签发者不受信任";
        case RequestFailure::CertificateDate:
            return "安全连接失败：证书已过期或尚未生效";
        case RequestFailure::CertificateName:
            return "安全连接失败：证书与主机名不符";
        case RequestFailure::CertificateRevoked:
            return "安全连接失败：证书已被吊销";
        case RequestFailure::SecureFailure:
            return "安全连接失败";
        case RequestFailure::UndecodableBody:
            return "网页的压缩数据无法解压";
        case RequestFailure::Cancelled:
            return "已取消";
        case RequestFailure::EarlierRequestAlive:
            return "上一次检测的请求仍未结束";
        case RequestFailure::Other:
            break;
    }
    // Reached by Other and by a value outside the enum. No other reason shows systemCode: with 5
    // it reads "网络错误 5".
    return "网络错误 " + std::to_string(systemCode);
}

std::string CauseWords(const CheckCause& cause) {
    switch (cause.kind) {
        case CauseKind::Unreachable:
            return texts::PageUnreachable(RequestFailureText(cause.failure, cause.systemCode),
                                          cause.milliseconds);
        case CauseKind::HttpStatus:
            return texts::PageError(cause.status, cause.milliseconds);
        case CauseKind::Authentication:
            // With a scheme in text, a logon was tried and refused; without one the page merely
            // asked. The refusal's words lack the time, so it is added here, while
            // PageAsksAuthentication adds its own.
            if (!cause.text.empty()) {
                return texts::AuthenticationRefused(cause.text) + "，" +
                       texts::Took(cause.milliseconds);
            }
            return texts::PageAsksAuthentication(cause.milliseconds);
        case CauseKind::KeywordMissing:
            return texts::KeywordMissing(cause.status, cause.milliseconds);
        case CauseKind::ForbiddenText:
            return texts::ForbiddenTextFound(cause.text) + "，" + texts::Took(cause.milliseconds);
        // The two loads are measured, not requested, so they carry a percent and no time.
        case CauseKind::ProcessorHigh:
            return texts::ProcessorLoad(cause.percent);
        case CauseKind::MemoryHigh:
            return texts::MemoryLoad(cause.percent);
    }
    return {};
}

}  // namespace brenvolt
