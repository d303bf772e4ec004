// The gateways a text message goes through: the addresses of the SMS gateway setting, each
// known by its path as a group robot (WeCom, DingTalk, Feishu) or as a plain address that is
// filled in and fetched; what each is sent, and whether its answer says it took the message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/alerting/alert_address.h"
#include "monitor/request/web_requests.h"

namespace brenvolt {

enum class GatewayKind { Address, WeCom, DingTalk, Feishu };

struct AlertGateway {
    GatewayKind kind = GatewayKind::Address;
    // A robot's without "#…"; a plain address as it was given.
    std::string address;
    // A robot's signing secret, the text after "#"; never sent, logged or shown.
    std::string secret;
    // As the log names it, read once with the address: "https://host:port" (a plain address
    // that does not parse: what stands before its path), and "host:port".
    std::string origin;
    std::string authority;
};

// The addresses of the setting, separated by blanks, in their order.
std::vector<AlertGateway> ReadGateways(std::string_view setting);
// What is wrong with the setting's plain addresses: a "#" before a placeholder (WinHTTP sends
// nothing after a "#").
std::vector<std::string> GatewayWarnings(std::string_view setting);

// The gateway as the log and the console name it: its kind and host, nothing secret.
std::string GatewayName(const AlertGateway& gateway);

// What a gateway is sent.
struct GatewayRequest {
    bool post = false;  // a JSON body by POST, else a GET of url
    std::string url;
    std::string json;
};

// fields: as UTF-8. unixMilliseconds: the time a signature is made for. Nothing when the
// request must be signed and the signature could not be made.
std::optional<GatewayRequest> RequestFor(const AlertGateway& gateway, const AlertFields& fields,
                                         std::int64_t unixMilliseconds);

// The most of a robot's answer that is read as one: its answers are a few dozen bytes.
inline constexpr std::size_t kMaxRobotAnswerBytes = 4096;
// What a robot takes of a text message, in bytes of UTF-8 (WeCom refuses more): the message is
// cut there, its address, count and cause coming first.
inline constexpr std::size_t kMaxRobotTextBytes = 2048;

struct GatewayOutcome {
    enum class Verdict {
        Taken,
        Refused,      // a robot's own code says no
        Status,       // HTTP status 400 or above; a plain address's status below that is taken
        NotJson,      // a robot's answer that is not its JSON
        TooLong,      // a robot's answer past kMaxRobotAnswerBytes
        Unreachable,  // no answer: detail says why
        Unsigned,     // the signature could not be made, nothing was sent
        Cancelled,    // the monitor was told to stop while it waited
        Redirected,   // a robot's address answered 3xx: no robot took it
    };
    Verdict verdict = Verdict::Unreachable;
    int status = 0;
    std::int64_t code = 0;     // a refusal's code
    std::string robotMessage;  // a refusal's message, UTF-8, at most 200 bytes, one line
    std::string error;         // why there was no answer, ANSI
    std::string redirectedTo;  // where a robot's address sent it: scheme, host and port

    bool taken() const { return verdict == Verdict::Taken; }
};

// What the answer to a gateway's request says of the message.
GatewayOutcome JudgeGatewayAnswer(const AlertGateway& gateway, const HttpAnswer& answer);

// Sends one message through one gateway and judges its answer.
GatewayOutcome SendThroughGateway(WebRequests& web, const AlertGateway& gateway,
                                  const AlertFields& fields, std::int64_t unixMilliseconds,
                                  int timeoutSeconds);

// The line that tells what became of the message at the gateway. robotMessage: the
// outcome's, as ANSI.
std::string GatewayLine(const AlertGateway& gateway, const GatewayOutcome& outcome,
                        const std::string& robotMessage);

}  // namespace brenvolt
