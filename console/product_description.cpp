/*
 * Holds the Chinese product text as separate display lines and joins them into one string. The
 * lines are broken by hand in mid-sentence, so a change to one may mean rewrapping those after it.
 */
#include "console/product_description.h"

#include "brenvolt/product.h"

namespace brenvolt {

// The version macro has to expand to a string literal, since the compiler joins it with its
// neighbours.
const std::array<std::string_view, 24> kProductDescriptionLines = {{
    "Brenvolt网站运行监控精灵V" BRENVOLT_PRODUCT_VERSION_TEXT " —— 用技术弥补你网站的缺陷",
    "",
    "很多网站运行一段时间后会出现网页打不开、程序无响应甚至服务器死机的情况，往往只有重启网站或",
    "者重启服务器才能恢复，而管理员不可能每时每刻守在服务器旁边，等到发现问题时，网站也许已经停",
    "止服务很久了。Brenvolt网站运行监控精灵可以作为系统服务在服务器上运行，按照设定的时间间隔访",
    "问网站中一个典型的网页，检查返回的内容中是否包含指定的关键字，同时监视服务器的CPU和内存占",
    "用率；当网站程序运行失败、返回错误，或者CPU、内存占用率异常的次数达到设定值时，自动运行指",
    "定的程序、通过短信网关发送短信通知管理员，或者重新启动服务器，让网站在无人值守时也能尽快恢",
    "复正常，把停止服务的时间减到最少。",
    "",
    "主要功能：",
    "1、适用于任何网站服务器，支持IIS、Apache、Tomcat、WebLogic等各种Web服务器；",
    "2、作为系统服务运行，无需登录系统即可工作，服务器重启后自动恢复监控；",
    "3、能够监控网络故障、服务器故障、网页程序错误以及网站遭受攻击等各种导致网站无法",
    "   正常访问的情况；",
    "4、支持通过短信网关发送短信，在第一时间通知管理员；",
    "5、可以运行指定的程序，或者自动重新启动服务器；",
    "6、详细记录每一次故障发生的准确时间，便于分析网站的运行状况；",
    "7、占用服务器资源极少，不会影响网站的正常运行。",
    "",
    "Brenvolt网站运行监控精灵是网站管理员的得力助手，它像一位不知疲倦的值班员，日夜守护着您的网",
    "站。无论您是个人站长还是企业网站的管理员，只要希望网站稳定可靠地运行，Brenvolt网站运行监控",
    "精灵都值得选用。现在就开始使用吧，让它替您看好网站，您就可以把更多的精力放在网站的内容和业",
    "务上，再也不用担心网站在深夜或假日里悄悄地停止运行。",
}};

std::string ProductDescription() {
    std::string text;
    for (std::size_t i = 0; i < kProductDescriptionLines.size(); ++i) {
        // The break goes before each line but the first, so the text does not end in one; empty
        // entries come out as blank lines.
        if (i > 0) text += "\r\n";
        text += kProductDescriptionLines[i];
    }
    return text;
}

}  // namespace brenvolt
