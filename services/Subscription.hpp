#pragma once

#include <functional>

// A listener's place on an event's list. Destroying the subscription, or cancelling it,
// takes the listener off the list; an event that is gone already needs nothing.
class Subscription {
  public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : m_cancel(std::move(cancel)) {}
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Cancel(); }

    void Cancel();
    bool Active() const { return static_cast<bool>(m_cancel); }

  private:
    std::function<void()> m_cancel;
};
