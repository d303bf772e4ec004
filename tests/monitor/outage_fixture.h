// The outage tests' fixture: settings with a gateway, checks a minute apart on both clocks,
// and the messages and log lines they left.
#pragma once

#include <string>
#include <vector>

#include "monitor_fixture.h"
#include "settings/setting_names.h"

namespace brenvolt::testing {

// The gateway's message as the monitor put it into the address: after "m=", percent-encoded.
inline std::string MessageIn(const std::string& request) {
    std::string text;
    const std::string encoded = request.substr(request.find("m=") + 2);
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] == '%' && i + 2 < encoded.size() + 1) {
            text.push_back(static_cast<char>(std::stoi(encoded.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        } else {
            text.push_back(encoded[i] == '+' ? ' ' : encoded[i]);
        }
    }
    return text;
}

class OutageTest : public MonitorTest {
  protected:
    void settings(int failureLimit, bool sms) {
        writeSettings([&](PlainSettings& s) {
            s[setting::kInterval].setText("60");
            s[setting::kFailureLimit].setText(std::to_string(failureLimit));
            s[setting::kSms].setChecked(sms);
            s[setting::kGateways].setText("http://sms.example/send?key=secret&m={msg}");
        });
    }
    // err 1 with the gateway and the program C:\tools\fix.exe, and the restart when asked.
    void settingsActing(bool restart) {
        writeSettings([&](PlainSettings& s) {
            s[setting::kInterval].setText("60");
            s[setting::kFailureLimit].setText("1");
            s[setting::kSms].setChecked(true);
            s[setting::kGateways].setText("http://sms.example/send?m={msg}");
            s[setting::kRunProgram].setChecked(true);
            s[setting::kProgramPath].setText("C:\\tools\\fix.exe");
            s[setting::kRestart].setChecked(restart);
        });
    }
    // Checks a minute apart on both clocks, each failing or not.
    void checks(int count, bool failing) {
        for (int i = 0; i < count; ++i) {
            if (failing) system_.answers.push_back(NoAnswer());
            const std::int64_t started = system_.steady;
            monitor().check();
            system_.clock += 60;
            system_.steady = started + 60 * 1000;
        }
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> sent;
        for (const std::string& request : system_.requests) {
            if (request.starts_with("http://sms.example/")) sent.push_back(MessageIn(request));
        }
        return sent;
    }
    std::vector<std::string> linesStarting(const std::string& start) const {
        std::vector<std::string> found;
        for (const std::string& line : logLines()) {
            if (line.starts_with(start)) found.push_back(line);
        }
        return found;
    }
};

}  // namespace brenvolt::testing
