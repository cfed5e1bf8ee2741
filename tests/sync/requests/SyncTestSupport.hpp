#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LoopbackHttpServer.hpp"
#include "platform/core/Scene.hpp"
#include "sync/requests/DropboxSync.hpp"
#include "tests/platform/net/StoreTestSupport.hpp"

namespace synctest {

// The online probe's page over plain HTTP, as the public one is. Taken offline, it answers
// 503, which the probe reads as no connection.
class ProbePage {
  public:
    ProbePage();
    std::string Url() const { return _server.Url("/generate_204"); }
    void SetOnline(bool online) { *_online = online; }
    int Probes() const { return _probes->load(); }

  private:
    std::shared_ptr<std::atomic<bool>> _online = std::make_shared<std::atomic<bool>>(true);
    std::shared_ptr<std::atomic<int>> _probes = std::make_shared<std::atomic<int>>(0);
    platform::testing::LoopbackHttpServer _server;
};

// A value handed over once by a callback on any thread. A second hand-over is counted, so
// that tests see a request that reported twice.
template <class T>
class Handover {
  public:
    std::function<void(T)> Callback() {
        return [state = _state](T value) {
            if (state->calls.fetch_add(1) == 0) state->promise.set_value(std::move(value));
        };
    }
    bool Arrived() const {
        return _future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }
    int Calls() const { return _state->calls.load(); }
    const T& Wait() const {
        if (_future.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            throw std::runtime_error("no outcome within 30 s");
        }
        return _future.get();
    }

  private:
    struct State {
        std::promise<T> promise;
        std::atomic<int> calls{0};
    };
    std::shared_ptr<State> _state = std::make_shared<State>();
    std::shared_future<T> _future = _state->promise.get_future().share();
};

// The one outcome of a request primitive.
template <class T>
struct Outcome {
    std::optional<T> response;
    std::optional<DBXSync::Model::DBXError> error;
};

// A sync client in a test scene, talking to its own ringfall-store over HTTPS with the run's
// CA, with the token that store accepts.
class SyncClient {
  public:
    explicit SyncClient(std::vector<std::string> storeArguments = {},
                        std::function<void(DBXSync::DropboxSyncSettings&)> adjust = {});

    DBXSync::DropboxSyncSettings Settings() const;
    // Starts another component on the same store, with adjusted settings.
    DBXSync::DropboxSync* AddClient(
        std::function<void(DBXSync::DropboxSyncSettings&)> adjust,
        DBXSync::DropboxSync::TokenSource tokenSource = [] {
            return std::optional<std::string>(testsupport::kToken);
        });

    // Runs frames of `seconds` each (the manual clock, so a test never waits for the time
    // itself) for `total` seconds of unscaled time.
    void RunFrames(double total, float seconds = 0.25f) {
        for (double run = 0; run < total; run += seconds) {
            scene.Frame(seconds);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // Runs frames until `handover` has arrived, and returns its value.
    template <class T>
    const T& AwaitFrames(const Handover<T>& handover) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!handover.Arrived()) {
            if (std::chrono::steady_clock::now() > end) {
                throw std::runtime_error("no result within 30 s");
            }
            scene.Frame(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return handover.Wait();
    }

    void WriteRemoteFile(const std::string& path, const std::string& content) const;
    long Served(const std::string& endpoint) const;
    // The connections the store has served a request on.
    long Connections() const;
    long PeakInFlight() const;
    void AddFault(const std::string& rule) const;
    void ClearFaults() const;

    testsupport::Store store;
    ProbePage probe;
    platform::Scene scene;
    DBXSync::DropboxSync* sync = nullptr;

  private:
    std::function<void(DBXSync::DropboxSyncSettings&)> _adjust;
    std::unique_ptr<platform::HttpClient> _control = std::make_unique<platform::HttpClient>();
};

}  // namespace synctest
