#pragma once

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

// A plain-HTTP listener on loopback that serves one request with a scripted answer, for
// what the store server cannot show: the raw request bytes, and answers paced in time.
class ScriptedHttpServer {
  public:
    struct Step {
        std::chrono::milliseconds pause;
        std::string bytes;
    };

    explicit ScriptedHttpServer(std::vector<Step> answer);
    ~ScriptedHttpServer();
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    std::string Url() const;
    // The request as it arrived: head and body.
    std::string Request();

  private:
    void Serve(std::vector<Step> answer);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::promise<std::string> request_;
    std::thread thread_;
};
