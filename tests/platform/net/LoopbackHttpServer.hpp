#pragma once

#include <httplib.h>

#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace platform::testing {

// A real HTTP server on an ephemeral loopback port, for tests. Routes are added before Start.
class LoopbackHttpServer {
  public:
    LoopbackHttpServer() = default;
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    httplib::Server& Routes() { return _server; }
    void Start();
    void Stop();
    std::string Url(std::string_view path) const;

  private:
    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
};

// "http://127.0.0.1:<port>/" of a port on which nothing listens (bound once, then released).
std::string ClosedPortUrl();

}  // namespace platform::testing
