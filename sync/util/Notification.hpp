#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace DBXSync::Utils {

// A notification without arguments: owners add handlers, Raise calls them in order. Handlers
// may be added from any thread; they run on the raising thread, outside the handler lock.
class Notification {
  public:
    void Add(std::function<void()> handler) {
        std::lock_guard lock(_mutex);
        _handlers.push_back(std::move(handler));
    }

    void Raise() {
        std::vector<std::function<void()>> handlers;
        {
            std::lock_guard lock(_mutex);
            handlers = _handlers;
        }
        for (const auto& handler : handlers) handler();
    }

  private:
    std::mutex _mutex;
    std::vector<std::function<void()>> _handlers;
};

}  // namespace DBXSync::Utils
