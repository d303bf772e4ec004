#include "monitor/program/test_alert.h"

#include <windows.h>

#include "monitor/alert_gateway.h"
#include "monitor/monitor_settings.h"
#include "monitor/monitor_texts.h"
#include "monitor/program/command_settings.h"
#include "monitor/web_address.h"
#include "monitor/windows/http_client.h"
#include "platform/local_time.h"
#include "platform/wide_text.h"

namespace brenvolt {
namespace {

std::string ComputerName() {
    char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD length = sizeof name;
    return GetComputerNameA(name, &length) ? std::string(name, length) : std::string();
}

std::string Utf8(const std::string& ansi) {
    return Narrow(Wide(ansi, CP_ACP), CP_UTF8);
}

}  // namespace

int SendTestAlert(bool fromInput, const std::function<void(const std::string&)>& print) {
    const SettingsReading reading = CommandSettings(fromInput);
    if (!reading.settings) {
        print(reading.problem);
        return kTestAlertNoGatewayExit;
    }
    const MonitorSettings& settings = *reading.settings;
    const std::vector<AlertGateway> gateways = ReadGateways(settings.smsUrl);
    if (gateways.empty()) {
        print(std::string(texts::kSendMessage) + "：" + texts::kNoGatewaySet);
        return kTestAlertNoGatewayExit;
    }
    const std::string address = WithoutCredentials(settings.url);
    const AlertFields fields{Utf8(texts::TestAlertMessage(ComputerName(), address)), Utf8(address),
                             Utf8(TimestampNow().local)};
    HttpClient http(nullptr);
    bool allTaken = true;
    for (const AlertGateway& gateway : gateways) {
        const GatewayOutcome outcome = SendThroughGateway(
            http, gateway, fields, TimestampNow().utcSeconds * 1000, settings.timeoutSeconds);
        print(GatewayLine(gateway, outcome, Narrow(Wide(outcome.robotMessage, CP_UTF8), CP_ACP)));
        allTaken &= outcome.taken();
    }
    return allTaken ? kTestAlertTakenExit : kTestAlertNotTakenExit;
}

}  // namespace brenvolt
