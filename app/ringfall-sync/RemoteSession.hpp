#pragma once

#include <functional>
#include <mutex>
#include <optional>

#include "app/ringfall-sync/Command.hpp"
#include "app/ringfall-sync/RemoteOptions.hpp"
#include "platform/core/Scene.hpp"
#include "sync/requests/DropboxSync.hpp"

namespace ringfall_sync {

// The sync client running in a scene of its own for one command: frames run until the
// command's result is there.
class RemoteSession {
  public:
    explicit RemoteSession(const RemoteInvocation& invocation);

    DBXSync::DropboxSync& Sync() { return *_sync; }

    // Starts an operation and runs frames until it hands over its value (on any thread).
    template <class T>
    T Await(const std::function<void(std::function<void(T)>)>& start) {
        struct Slot {
            std::mutex mutex;
            std::optional<T> value;
        };
        auto slot = std::make_shared<Slot>();
        start([slot](T value) {
            std::lock_guard lock(slot->mutex);
            if (!slot->value) slot->value = std::move(value);
        });
        RunFramesUntil([&] {
            std::lock_guard lock(slot->mutex);
            return slot->value.has_value();
        });
        std::lock_guard lock(slot->mutex);
        return std::move(*slot->value);
    }

    // Runs frames (on the real clock) until `done` answers true.
    void RunFramesUntil(const std::function<bool()>& done);

  private:
    platform::Scene _scene;
    DBXSync::DropboxSync* _sync = nullptr;
};

// "<kind>: <description>" for a failure; a request that never reached its host is named as
// such: "NetworkProblem: cannot reach HOST: REASON".
std::string ErrorWords(const DBXSync::Model::DBXError& error);
// The exit status of a failed operation.
int ExitCodeOf(const DBXSync::Model::DBXError& error);
// Writes "error: " and the failure's words; returns its exit status.
int ReportError(Streams& streams, const DBXSync::Model::DBXError& error);

}  // namespace ringfall_sync
