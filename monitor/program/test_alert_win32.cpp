/*
 * Sends one test message to each gateway in the settings, after a heartbeat if one is set, and
 * prints what each answered. The settings are read once and the message is built once, so every
 * gateway gets the same fields. A refusal does not end the run: it is remembered in one flag,
 * which decides the exit code after the last gateway.
 */
#include "monitor/program/test_alert.h"

#include <windows.h>

#include "monitor/alerting/alert_address.h"
#include "monitor/alerting/alert_gateway.h"
#include "monitor/outage/trusted_files.h"
#include "monitor/words/second_look_texts.h"
#include "record/monitor_paths.h"
#include "monitor/alerting/heartbeat.h"
#include "monitor/words/heartbeat_texts.h"
#include "monitor/settings/monitor_settings.h"
#include "monitor/words/monitor_texts.h"
#include "monitor/program/command_settings.h"
#include "monitor/request/web_address.h"
#include "monitor/loop/windows/windows_system.h"

namespace brenvolt {
namespace {

std::string ComputerName() {
    // The length goes in as the buffer's size, with room for the ending null, and comes back as
    // the name's length without it. If the call fails the name is empty, and the test still goes
    // out.
    char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD length = sizeof name;
    return GetComputerNameA(name, &length) ? std::string(name, length) : std::string();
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
    // A heartbeat alone is enough to go on; the gateway loop then has nothing to do.
    if (gateways.empty() && settings.more.heartbeatUrl.empty()) {
        print(std::string(texts::kSendMessage) + "：" + texts::kNoGatewaySet);
        return kTestAlertNoGatewayExit;
    }
    for (const std::string& warning : GatewayWarnings(settings.smsUrl)) print(warning);
    // The machine without the stop event and the lock, as for --check-once.
    WindowsSystem system(nullptr);
    const std::string address = WithoutCredentials(settings.url);
    const std::string message = texts::TestAlertMessage(ComputerName(), address);
    // What is sent is UTF-8, while the printed lines keep the program's own encoding; a gateway's
    // answer is therefore converted back before it is printed.
    const AlertFields fields{system.toUtf8(message), system.toUtf8(address),
                             system.toUtf8(system.now().local)};
    bool allTaken = true;
    // The heartbeat as the monitor sends it while the site is up, and only where the monitor
    // would: from a file out of others' reach, following no redirect.
    const bool trusted =
        AdvancedSettingsTrusted(system.places(), MonitorPaths::Fixed(), settings.more);
    if (!settings.more.heartbeatUrl.empty() && !trusted) print(texts::kWitnessOthersCanChange);
    if (!settings.more.heartbeatUrl.empty() && trusted) {
        const HttpAnswer answer = system.getOnly(
            FillHeartbeatAddress(settings.more.heartbeatUrl, {false, system.toUtf8(message), 0}),
            kHeartbeatTimeoutSeconds);
        print(texts::HeartbeatAnswered(AddressHost(settings.more.heartbeatUrl),
                                       HeartbeatTaken(answer), HeartbeatAnswerText(answer)));
        allTaken &= HeartbeatTaken(answer);
    }
    for (const AlertGateway& gateway : gateways) {
        // The time is read anew for each gateway, since the one before may have taken long to
        // answer, and is passed in milliseconds: second 1000 becomes 1000000.
        const GatewayOutcome outcome =
            SendThroughGateway(system.alertWeb(), gateway, fields, system.now().utcSeconds * 1000,
                               settings.timeoutSeconds);
        print(GatewayLine(gateway, outcome, system.fromUtf8(outcome.robotMessage)));
        // One refusal is enough and later successes do not undo it: taken, refused, taken ends as
        // false, and so as exit code 1.
        allTaken &= outcome.taken();
    }
    return allTaken ? kTestAlertTakenExit : kTestAlertNotTakenExit;
}

}  // namespace brenvolt
