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

    int status;
    std::string body;
    std::string extraHeaders;  // each ending in CR LF
    int delayMilliseconds;
    std::string raw;
    int trickleMilliseconds = 0;
    bool keepAlive = false;
};

class TestHttpServer {
  public:
    using Handler = std::function<TestResponse(const std::string& target)>;

    explicit TestHttpServer(Handler handler) : handler_(std::move(handler)) {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener_, 16);
        int length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;
    ~TestHttpServer() {
        stopping_ = true;
        closesocket(listener_);
        acceptor_.join();
        for (std::thread& connection : threads_) connection.join();
        WSACleanup();
    }

    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::vector<std::string> requests() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }
    int connections() const { return connections_; }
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
    void acceptLoop() {
        while (!stopping_) {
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
            request.erase(0, request.find("\r\n\r\n") + 4);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                requests_.push_back(target);
            }
            const TestResponse response = handler_(target);
            for (int waited = 0; waited < response.delayMilliseconds && !stopping_; waited += 20) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            if (!response.raw.empty()) {
                for (std::size_t i = 0; i < response.raw.size() && !stopping_;) {
                    const std::size_t piece =
                        response.trickleMilliseconds ? 1 : response.raw.size();
                    send(client, response.raw.data() + i, static_cast<int>(piece), 0);
                    i += piece;
                    if (response.trickleMilliseconds) {
                        std::this_thread::sleep_for(
                            std::chrono::milliseconds(response.trickleMilliseconds));
                    }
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
    SOCKET listener_;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    std::vector<std::thread> threads_;
    std::atomic<int> connections_{0};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
};

}  // namespace brenvolt::testing
