#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "SyncTestSupport.hpp"

namespace synctest {

// A result and the thread it arrived on.
template <class T>
struct Delivered {
    DBXSync::DropboxRequestResult<T> result;
    std::thread::id thread;
};

template <class T>
std::function<void(DBXSync::DropboxRequestResult<T>)> Into(Handover<Delivered<T>>& handover) {
    return [deliver = handover.Callback()](DBXSync::DropboxRequestResult<T> result) {
        deliver(Delivered<T>{std::move(result), std::this_thread::get_id()});
    };
}

// A sync client whose operations' results are awaited by running frames.
class OperationsFixture {
  public:
    explicit OperationsFixture(std::vector<std::string> storeArguments = {})
        : client(std::move(storeArguments)) {}

    // Starts an operation with a fresh hand-over, runs frames until its result is there and
    // checks that it came on the main thread.
    template <class T>
    const DBXSync::DropboxRequestResult<T>& Perform(
        const std::function<void(Handover<Delivered<T>>&)>& start) {
        _handovers.push_back(std::make_shared<std::any>(Handover<Delivered<T>>()));
        auto& handover = std::any_cast<Handover<Delivered<T>>&>(*_handovers.back());
        start(handover);
        const Delivered<T>& delivered = client.AwaitFrames(handover);
        if (delivered.thread != std::this_thread::get_id()) {
            throw std::runtime_error("the result did not arrive on the main thread");
        }
        return delivered.result;
    }

    SyncClient client;

  private:
    std::vector<std::shared_ptr<std::any>> _handovers;
};

std::vector<std::string> PathsOf(const DBXSync::ItemList& items);

}  // namespace synctest
