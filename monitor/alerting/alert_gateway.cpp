/*
 * Sends an alert through the gateways of one setting, which are plain addresses with placeholders
 * or chat robots known by the shape of their address. ReadGateways splits the setting and fixes
 * each gateway's kind, and the later steps branch on that kind. SendThroughGateway has RequestFor
 * build a GET address or a signed JSON POST, sends it, and lets JudgeGatewayAnswer reduce the
 * answer to a verdict. GatewayLine then words that verdict for the log, naming the gateway by its
 * host and not by its full address, which may carry a key.
 */
#include "monitor/alerting/alert_gateway.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "monitor/words/cause_words.h"
#include "monitor/words/monitor_texts.h"
#include "monitor/request/outside_text.h"
#include "monitor/request/web_address.h"
#include "platform/ansi_text.h"
#include "platform/keyed_hash.h"

namespace brenvolt {
namespace {

using Json = nlohmann::json;

// Compares whole parameter names, so "mykey=1" does not count as "key". For "a=1&key=2" the first
// pair is "a=1", at moves to 4, and "key=2" matches. The size test comes first because it keeps
// pair[name.size()] in range. An empty value, "key=", still counts.
bool QueryNames(std::string_view query, std::string_view name) {
    std::size_t at = 0;
    while (at <= query.size()) {
        const std::size_t end = std::min(query.find('&', at), query.size());
        const std::string_view pair = query.substr(at, end - at);
        if (pair.size() > name.size() && pair.starts_with(name) && pair[name.size()] == '=') {
            return true;
        }
        at = end + 1;
    }
    return false;
}

bool HoldsPlaceholder(std::string_view address) {
    for (const std::string_view placeholder : {"{msg}", "{url}", "{time}"}) {
        if (address.find(placeholder) != std::string_view::npos) return true;
    }
    return false;
}

constexpr std::string_view kFeishuHookPath = "/open-apis/bot/v2/hook/";

// A relay may serve the robot's path below a folder of its own.
GatewayKind KindOf(std::string_view address, const std::optional<WebAddress>& parts) {
    // A placeholder settles it before the path is looked at: such an address is filled in and
    // fetched as it stands, even if its path looks like a robot's. One that does not parse has no
    // path to judge.
    if (HoldsPlaceholder(address) || !parts) return GatewayKind::Address;
    const std::string_view path = parts->path;
    const std::string_view query = parts->query ? std::string_view(*parts->query) : "";
    if (path.ends_with("/cgi-bin/webhook/send") && QueryNames(query, "key")) {
        return GatewayKind::WeCom;
    }
    if (path.ends_with("/robot/send") && QueryNames(query, "access_token")) {
        return GatewayKind::DingTalk;
    }
    // The last occurrence counts, so folders in front of the path do no harm. What follows must be
    // one non-empty segment: ".../hook/abc" is a robot, ".../hook/" and ".../hook/abc/x" are plain
    // addresses.
    const std::size_t hook = path.rfind(kFeishuHookPath);
    if (hook != std::string_view::npos) {
        const std::string_view token = path.substr(hook + kFeishuHookPath.size());
        if (!token.empty() && token.find('/') == std::string_view::npos) return GatewayKind::Feishu;
    }
    return GatewayKind::Address;
}

// HMAC-SHA256 in Base64, or nothing when a step fails; RequestFor then gives up the request, so no
// robot is sent an unsigned message in place of a signed one.
std::optional<std::string> SignatureOf(std::string_view key, std::string_view message) {
    const std::optional<std::string> digest = HmacSha256(key, message);
    return digest ? Base64(*digest) : std::nullopt;
}

// The robot's text: JSON may hold any character, and a message that is not UTF-8 (it never
// should be) is sent with its bad bytes replaced rather than not at all.
std::string Dumped(const Json& body) {
    return body.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<std::int64_t> IntegerAt(const Json& answer, const char* name) {
    const auto found = answer.find(name);
    // Strict about the type: 0 is a code, while "0" in quotes or 0.0 counts as no code at all.
    if (found == answer.end() || !found->is_number_integer()) return std::nullopt;
    return found->get<std::int64_t>();
}

// A robot's words for the log: one line of at most 200 bytes, cut between characters.
std::string OneLine(const Json& answer, const char* name) {
    const auto found = answer.find(name);
    if (found == answer.end() || !found->is_string()) return {};
    constexpr std::size_t kMaxBytes = 200;
    return Utf8Prefix(Blanked(found->get_ref<const std::string&>()), kMaxBytes);
}

}  // namespace

namespace {

constexpr std::string_view kIdeographicSpace = "\xA1\xA1";  // U+3000 in code page 936

// The addresses of the setting: separated by blanks, tabs and the blank a Chinese input method
// types (read a character at a time, so that no byte inside a double-byte character counts).
std::vector<std::string_view> AddressesIn(std::string_view setting) {
    std::vector<std::string_view> addresses;
    std::size_t start = 0;
    std::size_t at = 0;
    // Ends the address that began at start and goes on behind the separator. Separators in a row
    // give no empty address: in "a  b" the first blank adds "a" and sets start to 2, the second
    // finds start at its own position and adds nothing. The call after the loop adds "b". The
    // views point into setting, which must outlive them.
    const auto endHere = [&](std::size_t separator, std::size_t next) {
        if (separator > start) addresses.push_back(setting.substr(start, separator - start));
        start = at = next;
    };
    while (at < setting.size()) {
        const char c = setting[at];
        if (c == ' ' || c == '\t') {
            endHere(at, at + 1);
        } else if (setting.substr(at).starts_with(kIdeographicSpace)) {
            endHere(at, at + 2);
        } else {
            at = NextCharacter(setting, at);
        }
    }
    endHere(setting.size(), setting.size());
    return addresses;
}

}  // namespace

std::vector<std::string> GatewayWarnings(std::string_view setting) {
    std::vector<std::string> warnings;
    for (const std::string_view address : AddressesIn(setting)) {
        // A blank the splitter does not take (a form feed, a vertical tab) or another control
        // character joins two addresses or spoils one: the host never sees what was meant.
        if (std::any_of(address.begin(), address.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
            warnings.push_back(texts::GatewayHoldsControl(AddressHost(Blanked(address))));
        }
        if (KindOf(address, WebAddress::Parse(address)) != GatewayKind::Address) continue;
        const std::size_t hash = address.find('#');
        if (hash != std::string_view::npos && HoldsPlaceholder(address.substr(hash))) {
            warnings.push_back(texts::GatewayHashCutsMessage(AddressHost(address)));
        }
    }
    return warnings;
}

std::vector<AlertGateway> ReadGateways(std::string_view setting) {
    std::vector<AlertGateway> gateways;
    for (const std::string_view address : AddressesIn(setting)) {
        AlertGateway gateway;
        const std::optional<WebAddress> parts = WebAddress::Parse(address);
        gateway.kind = KindOf(address, parts);
        // The origin is filled even for an address that does not parse, as the log needs some name
        // for it. The authority stays empty then, which GatewayName can bear: it reads the
        // authority for robots only.
        gateway.origin = parts ? parts->origin() : AddressHost(address);
        gateway.authority = parts ? parts->authority() : std::string();
        if (gateway.kind == GatewayKind::Address) {
            gateway.address = address;
        } else {
            // A robot's address always parses: KindOf knew it by its path.
            gateway.address = parts->withoutFragment();
            // The signing secret is written behind the # of the robot's address and is kept apart
            // from the address that is requested. Without a # it is empty, and RequestFor sends
            // the message unsigned. For WeCom a fragment is dropped.
            if (gateway.kind != GatewayKind::WeCom) gateway.secret = parts->fragment.value_or("");
        }
        gateways.push_back(std::move(gateway));
    }
    return gateways;
}

std::string GatewayName(const AlertGateway& gateway) {
    const std::string& host = gateway.authority;
    switch (gateway.kind) {
        case GatewayKind::WeCom:
            return std::string(texts::kWeComRobot) + " " + host;
        case GatewayKind::DingTalk:
            return std::string(texts::kDingTalkRobot) + " " + host;
        case GatewayKind::Feishu:
            return std::string(texts::kFeishuRobot) + " " + host;
        case GatewayKind::Address:
            break;
    }
    return texts::PlainGateway(gateway.origin);
}

std::optional<GatewayRequest> RequestFor(const AlertGateway& gateway, const AlertFields& fields,
                                         std::int64_t unixMilliseconds) {
    GatewayRequest request;
    request.url = gateway.address;
    if (gateway.kind == GatewayKind::Address) {
        request.url = FillGatewayAddress(gateway.address, fields);
        return request;
    }
    request.post = true;
    // Cut before the JSON is built, so the limit applies to the text itself and can never break
    // the JSON around it. A plain address, handled above, gets the whole message.
    const std::string text = Utf8Prefix(fields.message, kMaxRobotTextBytes);
    if (gateway.kind == GatewayKind::Feishu) {
        Json body = {{"msg_type", "text"}, {"content", {{"text", text}}}};
        if (!gateway.secret.empty()) {
            // The key is the time and the secret; what is signed, nothing.
            const std::string timestamp = std::to_string(unixMilliseconds / 1000);
            // The text signed and the timestamp field must agree, so both use the one string in
            // seconds: 1797386410000 milliseconds give "1797386410".
            const auto sign = SignatureOf(timestamp + "\n" + gateway.secret, "");
            if (!sign) return std::nullopt;
            body["timestamp"] = timestamp;
            body["sign"] = *sign;
        }
        request.json = Dumped(body);
        return request;
    }
    request.json = Dumped({{"msgtype", "text"}, {"text", {{"content", text}}}});
    if (gateway.kind == GatewayKind::DingTalk && !gateway.secret.empty()) {
        const std::string timestamp = std::to_string(unixMilliseconds);
        // Unlike Feishu's, this signature takes the secret as the key and signs the time, in
        // milliseconds, with the secret behind it.
        const auto sign = SignatureOf(gateway.secret, timestamp + "\n" + gateway.secret);
        if (!sign) return std::nullopt;
        // Appending with & is right because KindOf accepted the address only with an access_token
        // in its query, so the ? is already there. Base64 may hold +, / and =, which have to be
        // percent-encoded in a query.
        request.url += "&timestamp=" + timestamp + "&sign=" + PercentEncode(*sign);
    }
    return request;
}

// The order of the tests matters: each one relies on those before it. The status means something
// only once an answer came, and the body is read only for a robot whose status is neither a
// redirect nor an error.
GatewayOutcome JudgeGatewayAnswer(const AlertGateway& gateway, const HttpAnswer& answer) {
    using Verdict = GatewayOutcome::Verdict;
    GatewayOutcome outcome;
    if (answer.cancelled()) {
        outcome.verdict = Verdict::Cancelled;
        return outcome;
    }
    if (!answer.answered) {
        outcome.verdict = Verdict::Unreachable;
        outcome.error = RequestFailureText(answer);
        return outcome;
    }
    outcome.status = answer.status;
    // A robot answers its POST itself: a redirect is no robot's answer.
    if (gateway.kind != GatewayKind::Address && answer.status >= 300 && answer.status < 400) {
        outcome.verdict = Verdict::Redirected;
        outcome.redirectedTo = AddressHost(answer.location);
        return outcome;
    }
    if (answer.status >= 400) {
        outcome.verdict = Verdict::Status;
        return outcome;
    }
    // A plain gateway has no known answer format, so its body is not looked at and any status
    // below 400 counts as taken, redirects included.
    if (gateway.kind == GatewayKind::Address) {
        outcome.verdict = Verdict::Taken;
        return outcome;
    }
    if (answer.body.size() > kMaxRobotAnswerBytes) {
        outcome.verdict = Verdict::TooLong;
        return outcome;
    }
    // With exceptions turned off, text that is not JSON yields a discarded value, which is no
    // object. An empty body, an array or a bare number therefore ends here too.
    const Json parsed = Json::parse(answer.body, nullptr, false);
    if (!parsed.is_object()) {
        outcome.verdict = Verdict::NotJson;
        return outcome;
    }
    // Feishu answers "code" and "msg"; its older bots "StatusCode" and "StatusMessage".
    const bool feishu = gateway.kind == GatewayKind::Feishu;
    std::optional<std::int64_t> code = IntegerAt(parsed, feishu ? "code" : "errcode");
    const char* messageName = feishu ? "msg" : "errmsg";
    if (!code && feishu) {
        code = IntegerAt(parsed, "StatusCode");
        messageName = "StatusMessage";
    }
    // JSON without a usable code gets the same verdict as no JSON: a status of 200 alone does not
    // prove that the robot took the message.
    if (!code) {
        outcome.verdict = Verdict::NotJson;
        return outcome;
    }
    if (*code == 0) {
        outcome.verdict = Verdict::Taken;
        return outcome;
    }
    outcome.verdict = Verdict::Refused;
    // For {"errcode":7,"errmsg":"no"} the code is 7 and the words are "no"; missing words leave
    // robotMessage empty, and the verdict stands.
    outcome.code = *code;
    outcome.robotMessage = OneLine(parsed, messageName);
    return outcome;
}

GatewayOutcome SendThroughGateway(WebRequests& web, const AlertGateway& gateway,
                                  const AlertFields& fields, std::int64_t unixMilliseconds,
                                  int timeoutSeconds) {
    // Failed signing is the one case without a request: the outcome is Unsigned and nothing goes
    // over the network.
    const std::optional<GatewayRequest> request = RequestFor(gateway, fields, unixMilliseconds);
    if (!request) {
        GatewayOutcome outcome;
        outcome.verdict = GatewayOutcome::Verdict::Unsigned;
        return outcome;
    }
    const HttpAnswer answer = request->post
                                  ? web.postJson(request->url, request->json, timeoutSeconds)
                                  : web.get(request->url, timeoutSeconds);
    return JudgeGatewayAnswer(gateway, answer);
}

std::string GatewayLine(const AlertGateway& gateway, const GatewayOutcome& outcome,
                        const std::string& robotMessage) {
    using Verdict = GatewayOutcome::Verdict;
    if (gateway.kind == GatewayKind::Address) {
        const std::string& host = gateway.origin;
        switch (outcome.verdict) {
            case Verdict::Cancelled:
                return texts::GatewayCancelled(host);
            case Verdict::Unreachable:
                return std::string(texts::kSendMessage) + "：" +
                       texts::GatewayUnreachable(host, outcome.error);
            // For a plain address JudgeGatewayAnswer leaves only Taken and Status here, and one
            // text covers both from the status. The robot verdicts cannot occur for this kind.
            default:
                return std::string(texts::kSendMessage) + "：" +
                       texts::GatewayAnswered(host, outcome.status, outcome.taken());
        }
    }
    const std::string result = [&]() -> std::string {
        switch (outcome.verdict) {
            case Verdict::Taken:
                return texts::Delivered(outcome.status);
            case Verdict::Refused:
                // The words come from the parameter and not from outcome.robotMessage, so the
                // caller decides in what form they reach the line.
                return texts::RobotRefused(outcome.code, robotMessage);
            case Verdict::Status:
                return texts::RobotStatus(outcome.status);
            case Verdict::NotJson:
                return texts::kRobotAnswerNotJson;
            case Verdict::TooLong:
                return texts::kRobotAnswerTooLong;
            case Verdict::Unreachable:
                return texts::RobotUnreachable(outcome.error);
            case Verdict::Unsigned:
                return texts::kRobotUnsigned;
            case Verdict::Cancelled:
                return texts::kRobotCancelled;
            case Verdict::Redirected:
                return texts::RobotRedirected(outcome.redirectedTo);
        }
        return {};
    }();
    return texts::SendThroughRobot(GatewayName(gateway)) + "：" + result;
}

}  // namespace brenvolt
