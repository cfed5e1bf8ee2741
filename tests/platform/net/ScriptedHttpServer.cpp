/*
 * Accepts one loopback connection on a worker thread, records the raw request and sends back timed
 * chunks of bytes. The constructor has the socket listening before the thread starts, so a client
 * may connect as soon as the object exists. Serve passes the request to Request through a promise,
 * and the destructor raises a flag that Serve checks while it waits for a client.
 */
#include "tests/platform/net/ScriptedHttpServer.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

ScriptedHttpServer::ScriptedHttpServer(std::vector<Step> answer) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(listener_, 1) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        throw std::runtime_error("cannot listen on loopback");
    }
    port_ = ntohs(address.sin_port);
    thread_ =
        std::thread([this, answer = std::move(answer)]() mutable { Serve(std::move(answer)); });
}

ScriptedHttpServer::~ScriptedHttpServer() {
    stopping_ = true;
    thread_.join();
    close(listener_);
}

std::string ScriptedHttpServer::Url() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

std::string ScriptedHttpServer::Request() {
    // A promise gives out its future once, so a second call of Request throws.
    auto received = request_.get_future();
    if (received.wait_for(std::chrono::seconds(10)) != std::future_status::ready) return "";
    return received.get();
}

void ScriptedHttpServer::Serve(std::vector<Step> answer) {
    pollfd ready{listener_, POLLIN, 0};
    // poll returns 0 on each 50 ms timeout, and the stop flag is then looked at again.
    while (!stopping_ && poll(&ready, 1, 50) == 0) {
    }
    if (stopping_) return;
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    std::string request;
    char buffer[65536];
    std::size_t expected = std::string::npos;
    while (expected == std::string::npos || request.size() < expected) {
        const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        request.append(buffer, static_cast<std::size_t>(got));
        const auto headEnd = request.find("\r\n\r\n");
        if (expected == std::string::npos && headEnd != std::string::npos) {
            const auto length = request.find("Content-Length: ");
            const std::size_t bodySize = length != std::string::npos && length < headEnd
                                             ? std::stoul(request.substr(length + 16))
                                             : 0;
            // The 4 is the length of the blank-line separator: a head ending at offset 100 with a
            // 20-byte body gives 124.
            expected = headEnd + 4 + bodySize;
        }
    }
    // Published before the first step, so a test can read the request while a paced answer is
    // still going out.
    request_.set_value(request);
    for (const auto& step : answer) {
        std::this_thread::sleep_for(step.pause);
        // MSG_NOSIGNAL turns a client that hung up into an error return instead of a SIGPIPE.
        if (send(connection, step.bytes.data(), step.bytes.size(), MSG_NOSIGNAL) < 0) break;
    }
    close(connection);
}
