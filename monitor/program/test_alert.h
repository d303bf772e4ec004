// --test-alert: one test message through each gateway of the saved settings, counted toward
// nothing: no outage, no record, no log line.
#pragma once

#include <functional>
#include <string>

namespace brenvolt {

inline constexpr int kTestAlertTakenExit = 0;      // every gateway took it
inline constexpr int kTestAlertNotTakenExit = 1;   // one or more did not
inline constexpr int kTestAlertNoGatewayExit = 2;  // none set, or no settings

// fromInput: the settings come on the standard input. print: one line a gateway, what it
// answered; or why nothing could be sent.
int SendTestAlert(bool fromInput, const std::function<void(const std::string&)>& print);

}  // namespace brenvolt
