/*
 * Runs an httplib server on a background thread for tests and builds URLs that point at it. Start
 * binds first and listens second, so the port is known before the thread exists. Stop ends the
 * listen loop and joins the thread.
 */
#include "LoopbackHttpServer.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace platform::testing {

LoopbackHttpServer::~LoopbackHttpServer() {
    Stop();
}

void LoopbackHttpServer::Start() {
    _port = _server.bind_to_any_port("127.0.0.1");
    if (_port <= 0) throw std::runtime_error("cannot bind a loopback port");
    _thread = std::thread([this] { _server.listen_after_bind(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Returning only once the server runs lets a caller send requests straight after Start.
    while (!_server.is_running()) {
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("server did not start");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void LoopbackHttpServer::Stop() {
    // Makes Stop harmless without a Start or after an earlier Stop, which the destructor relies
    // on.
    if (!_thread.joinable()) return;
    _server.stop();
    _thread.join();
}

std::string LoopbackHttpServer::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + std::string(path);
}

std::string ClosedPortUrl() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The zeroed address asks for port 0, so the kernel chooses one and getsockname reads the
    // choice back.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("cannot find a free loopback port");
    }
    const int port = ntohs(address.sin_port);
    ::close(fd);
    return "http://127.0.0.1:" + std::to_string(port) + "/";
}

}  // namespace platform::testing
