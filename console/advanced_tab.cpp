// The tab "高级设置": maintenance, the confirmation interval, the witness, the heartbeat, the
// repair ladder and the page's rules, each with a word on what it does.
#include "console/Unit2.h"

#include "settings/setting_names.h"

namespace brenvolt {

// Each edit box gets its setting:: constant as component name, which SettingsView hands on as the
// item's name, so that constant ties a box to its setting, not the member's name. Creation order
// is also the order in which SettingsView lists the components.
void TForm2::createAdvancedTab() {
    // The sheet comes first because each control below takes *TabSheet3 as its parent.
    TabSheet3 = &create<TTabSheet>("TabSheet3", *PageControl1, " 高级设置 ");
    whsd = &labeledEdit(setting::kMaintenanceSchedule, *TabSheet3, Bounds{104, 17, 417, 18}, 60);
    whsd->setHint("维护期间照常检测并记录，但不计错误：不运行程序、不发短信、不重启");
    Label10 = &create<TLabel>("Label10", *TabSheet3, 104, 42,
                              "例如 每天 03:00-03:30；周日 02:00-04:00（服务器本地时间）");
    qrjg = &labeledEdit(setting::kConfirmInterval, *TabSheet3, Bounds{104, 72, 41, 18}, 84);
    qrjg->setHint("出错后改按此间隔检测，直到故障成立或恢复正常，更快确认故障");
    // Starts 7 past the right edge of the box, 104 + 41 + 7 = 152; the unit labels at 218 and 388
    // follow the same sum.
    Label11 = &create<TLabel>("Label11", *TabSheet3, 152, 75, "秒（留空则与检测时间间隔相同）");
    pzurl = &labeledEdit(setting::kWitnessUrl, *TabSheet3, Bounds{104, 102, 417, 18}, 60);
    pzurl->setHint("网页连接失败时先访问此网址，如路由器或同一网络中的其他网站");
    Label12 = &create<TLabel>("Label12", *TabSheet3, 104, 127,
                              "它也无法访问时判断为网络故障：不运行程序、不重启服务器");
    xturl = &labeledEdit(setting::kHeartbeatUrl, *TabSheet3, Bounds{104, 157, 417, 18}, 60);
    xturl->setHint("启动、停止、故障开始与结束时，以及每分钟最多一次访问此网址");
    Label13 = &create<TLabel>("Label13", *TabSheet3, 104, 182,
                              "可含 {status}（up/down）、{msg}、{ping}，供外部心跳监测服务使用");
    // The repair rows follow the order of the ladder in Label16, services before pools. Their
    // wider labels move the boxes to 170, and the width drops to 351 to keep the right edge at
    // 521, as 104 + 417 gives above.
    xffw = &labeledEdit(setting::kRepairServices, *TabSheet3, Bounds{170, 212, 351, 18}, 150);
    xffw->setHint("运行指定程序之后、重启服务器之前依次重启，连同依赖它们的服务；以“；”分隔");
    xfc = &labeledEdit(setting::kRepairPools, *TabSheet3, Bounds{170, 237, 351, 18}, 150);
    xfc->setHint("IIS 应用程序池：已停止的启动，运行中的回收；以“；”分隔");
    xfdd = &labeledEdit(setting::kRepairWait, *TabSheet3, Bounds{170, 262, 41, 18}, 150);
    xfdd->setHint("每一步修复之后等待这么久，再检测一次：恢复则结束，否则进行下一步");
    Label14 = &create<TLabel>("Label14", *TabSheet3, 218, 265, "秒");
    xfsx = &labeledEdit(setting::kRepairLimit, *TabSheet3, Bounds{340, 262, 41, 18}, 90);
    xfsx->setHint("次数/分钟：此时间内自动修复的次数上限，超过后只发通知");
    Label15 = &create<TLabel>("Label15", *TabSheet3, 388, 265, "（次数/分钟）");
    Label16 =
        &create<TLabel>("Label16", *TabSheet3, 40, 290,
                        "每次故障依次修复一遍：程序→服务→应用程序池→重启服务器，每步之后检验");
    ztm = &labeledEdit(setting::kAcceptedStatuses, *TabSheet3, Bounds{104, 314, 170, 18}, 84);
    ztm->setHint("网页返回这些状态码才算正常，以“；”分隔，例如 200-299；503；留空为 200-399");
    // Two forms, as the hint explains: 800 is a fixed limit, while 3x with a seven-day median of
    // 250 ms means 750 ms.
    mxyz = &labeledEdit(setting::kSlowThreshold, *TabSheet3, Bounds{420, 314, 60, 18}, 72);
    mxyz->setHint(
        "毫秒数（如 800），或最近 7 天响应时间中位数的倍数（如 3x）：连续 3 次超过即通知"
        "“响应变慢”，不计错误");
    bhbc = &labeledEdit(setting::kForbiddenTexts, *TabSheet3, Bounds{104, 339, 170, 18}, 60);
    bhbc->setHint("网页含有其中任一文字即为错误，以“；”分隔，例如 数据库错误；Fatal error");
    yzfs = &labeledEdit(setting::kAuthentication, *TabSheet3, Bounds{420, 339, 60, 18}, 60);
    yzfs->setHint("输入 windows：网页要求 Windows 身份验证时，以监控程序的帐户或网址中的帐户登录");
}

}  // namespace brenvolt
