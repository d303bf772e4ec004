// A small HTTP server on 127.0.0.1 for tests: each request is answered by a handler that the
// test gives, on its own thread; the paths asked for are recorded.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace brenvolt::testing {

struct TestResponse {
    TestResponse(int status = 200, std::string body = {}, std::string extraHeaders = {},
                 int delayMilliseconds = 0)
        : status(status),
          body(std::move(body)),
          extraHeaders(std::move(extraHeaders)),
          delayMilliseconds(delayMilliseconds) {}

    // Sends these bytes as they are, one every trickleMilliseconds, then closes.
    static TestResponse Raw(std::string bytes, int trickleMilliseconds = 0) {
        TestResponse response;
        response.raw = std::move(bytes);
        response.trickleMilliseconds = trickleMilliseconds;
        return response;
    }
    // Answers and keeps the connection open for the next request, as most servers do.
    static TestResponse KeptAlive(std::string body) {
        TestResponse response(200, std::move(body));
        response.keepAlive = true;
        return response;
    }

    // Accepts the request and never answers; the connection stays open until the server ends.
    static TestResponse Silent() { return Held(""); }
    // Sends these bytes, one every trickleMilliseconds, then holds the connection open.
    static TestResponse Held(std::string bytes, int trickleMilliseconds = 0) {
        TestResponse response = Raw(std::move(bytes), trickleMilliseconds);
        response.holdOpen = true;
        return response;
    }

    int status;
    std::string body;
    std::string extraHeaders;  // each ending in CR LF
    int delayMilliseconds;
    std::string raw;
    int trickleMilliseconds = 0;
    bool keepAlive = false;
    bool holdOpen = false;
};

class TestHttpServer {
  public:
    using Handler = std::function<TestResponse(const std::string& target)>;

    // ipv6: on ::1 instead of 127.0.0.1.
    explicit TestHttpServer(Handler handler, bool ipv6 = false)
        : handler_(std::move(handler)), ipv6_(ipv6) {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        if (ipv6) {
            listener_ = socket(AF_INET6, SOCK_STREAM, IPPROTO_TCP);
            sockaddr_in6 address{};
            address.sin6_family = AF_INET6;
            address.sin6_addr = in6addr_loopback;
            bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
            int length = sizeof address;
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
            port_ = ntohs(address.sin6_port);
        } else {
            listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
            int length = sizeof address;
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
            port_ = ntohs(address.sin_port);
        }
        listen(listener_, 16);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;
    ~TestHttpServer() {
        stopping_ = true;
        acceptor_.join();
        closesocket(listener_);
        for (std::thread& connection : threads_) connection.join();
        WSACleanup();
    }

    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return std::string(ipv6_ ? "http://[::1]:" : "http://127.0.0.1:") + std::to_string(port_) +
               path;
    }
    std::vector<std::string> requests() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }
    int connections() const { return connections_; }
    // Connections not yet closed, by either end.
    int openConnections() const { return open_; }
    // The request lines and headers of every request for path, in order.
    std::vector<std::string> headsFor(const std::string& path) const {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::string> heads;
        for (std::size_t i = 0; i < requests_.size(); ++i) {
            if (requests_[i] == path) heads.push_back(heads_[i]);
        }
        return heads;
    }
    int requestsFor(const std::string& path) const {
        int count = 0;
        for (const std::string& target : requests()) count += target == path;
        return count;
    }

    // A port on which nothing listens.
    static int ClosedPort() {
        SOCKET probe = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
        int length = sizeof address;
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
        closesocket(probe);
        return ntohs(address.sin_port);
    }

  private:
    // In short slices, as receive: a close from another thread is not relied on to wake an
    // accept that waits.
    void acceptLoop() {
        while (!stopping_) {
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(listener_, &readable);
            timeval slice{0, 50 * 1000};
            const int ready = select(0, &readable, nullptr, nullptr, &slice);
            if (ready < 0) break;
            if (ready == 0) continue;
            SOCKET client = accept(listener_, nullptr, nullptr);
            if (client == INVALID_SOCKET) break;
            ++connections_;
            threads_.emplace_back([this, client] { serve(client); });
        }
    }

    // What the peer sent, 0 when it closed, or -1 when the server stops first: a peer that
    // neither sends nor closes (a connection kept open, or one whose process was killed and
    // Wine never closed) does not hold the server's end.
    int receive(SOCKET client, char* buffer, int size) const {
        while (!stopping_) {
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(client, &readable);
            timeval slice{0, 50 * 1000};
            const int ready = select(0, &readable, nullptr, nullptr, &slice);
            if (ready < 0) return -1;
            if (ready > 0) return recv(client, buffer, size, 0);
        }
        return -1;
    }

    void serve(SOCKET client) {
        ++open_;
        serveOpen(client);
        --open_;
    }

    void serveOpen(SOCKET client) {
        std::string request;
        for (;;) {
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
                const int got = receive(client, buffer, sizeof buffer);
                if (got <= 0) {
                    closesocket(client);
                    return;
                }
                request.append(buffer, static_cast<std::size_t>(got));
            }
            const std::size_t start = request.find(' ') + 1;
            const std::string target = request.substr(start, request.find(' ', start) - start);
            const std::string head = request.substr(0, request.find("\r\n\r\n") + 2);
            request.erase(0, request.find("\r\n\r\n") + 4);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                requests_.push_back(target);
                heads_.push_back(head);
            }
            const TestResponse response = handler_(target);
            for (int waited = 0; waited < response.delayMilliseconds && !stopping_; waited += 20) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            if (!response.raw.empty() || response.holdOpen) {
                for (std::size_t i = 0; i < response.raw.size() && !stopping_;) {
                    const std::size_t piece =
                        response.trickleMilliseconds ? 1 : response.raw.size();
                    if (send(client, response.raw.data() + i, static_cast<int>(piece), 0) < 0) {
                        break;  // the peer has gone
                    }
                    i += piece;
                    if (response.trickleMilliseconds) {
                        std::this_thread::sleep_for(
                            std::chrono::milliseconds(response.trickleMilliseconds));
                    }
                }
                // Held until the peer closes its end or the server stops.
                while (response.holdOpen && receive(client, buffer, sizeof buffer) > 0) {
                }
                break;
            }
            const std::string reply =
                "HTTP/1.1 " + std::to_string(response.status) +
                " Test\r\nContent-Length: " + std::to_string(response.body.size()) +
                (response.keepAlive ? "\r\nConnection: keep-alive\r\n"
                                    : "\r\nConnection: close\r\n") +
                response.extraHeaders + "\r\n" + response.body;
            send(client, reply.data(), static_cast<int>(reply.size()), 0);
            if (!response.keepAlive) break;
        }
        shutdown(client, SD_SEND);
        closesocket(client);
    }

    Handler handler_;
    bool ipv6_;
    SOCKET listener_;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    std::vector<std::thread> threads_;
    std::atomic<int> connections_{0};
    std::atomic<int> open_{0};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::vector<std::string> heads_;
};

}  // namespace brenvolt::testing
