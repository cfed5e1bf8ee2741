/*
 * A handle runs its cancel callback at most once: the callback is moved out before being called or
 * passed to another handle.
 */
#include "services/Subscription.hpp"

#include <utility>

Subscription::Subscription(Subscription&& other) noexcept
    : m_cancel(std::exchange(other.m_cancel, nullptr)) {}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        Cancel();
        m_cancel = std::exchange(other.m_cancel, nullptr);
    }
    return *this;
}

void Subscription::Cancel() {
    if (auto cancel = std::exchange(m_cancel, nullptr)) cancel();
}
