#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "services/Subscription.hpp"

// One kind of event and the list of its listeners, called in the order they subscribed.
// A listener that subscribes while the event is being raised hears the next raise; one
// whose subscription ends during a raise is not called after that.
template <class... Args>
class Event {
  public:
    using Listener = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Subscription Listen(Listener listener) {
        auto entry = std::make_shared<Entry>(Entry{std::move(listener), false});
        m_entries->push_back(entry);
        std::weak_ptr<Entries> list = m_entries;
        return Subscription([list, target = entry.get()] {
            auto entries = list.lock();
            if (!entries) return;
            auto it = std::find_if(entries->begin(), entries->end(),
                                   [target](const auto& e) { return e.get() == target; });
            if (it == entries->end()) return;
            (*it)->removed = true;
            entries->erase(it);
        });
    }

    void Raise(Args... args) const {
        const Entries snapshot = *m_entries;
        for (const auto& entry : snapshot) {
            if (!entry->removed) entry->listener(args...);
        }
    }

    size_t ListenerCount() const { return m_entries->size(); }

  private:
    struct Entry {
        Listener listener;
        bool removed;
    };
    using Entries = std::vector<std::shared_ptr<Entry>>;

    std::shared_ptr<Entries> m_entries = std::make_shared<Entries>();
};
