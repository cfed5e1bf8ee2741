/*
 * Keeps a settings source's update listeners in a shared vector of id and callback pairs, plus the
 * process-wide pointer to the source in use. SubscribeUpdated returns a handle with only a weak
 * reference to that vector, so the handle may outlive the source; resetting or destroying it
 * erases its entry. RaiseUpdated, open to derived classes, runs the listeners in subscription
 * order.
 */
#include "platform/services/RemoteSettings.hpp"

#include <algorithm>

namespace platform {
namespace {

// What a game without a remote settings service sees: every key at its default.
class NoRemoteSettings : public RemoteSettings {
  public:
    bool GetBool(const std::string&, bool defaultValue) const override { return defaultValue; }
    int GetInt(const std::string&, int defaultValue) const override { return defaultValue; }
    std::string GetString(const std::string&, const std::string& defaultValue) const override {
        return defaultValue;
    }
};

RemoteSettings* main_settings = nullptr;

}  // namespace

RemoteSettings::Subscription::Subscription(Subscription&& other) noexcept
    : listeners_(std::move(other.listeners_)), id_(other.id_) {
    other.listeners_.reset();
}

RemoteSettings::Subscription& RemoteSettings::Subscription::operator=(
    Subscription&& other) noexcept {
    if (this != &other) {
        // Drops the entry this handle held before taking the other's, or the old listener would
        // stay subscribed with no handle left to remove it.
        Reset();
        listeners_ = std::move(other.listeners_);
        id_ = other.id_;
        other.listeners_.reset();
    }
    return *this;
}

RemoteSettings::Subscription::~Subscription() {
    Reset();
}

void RemoteSettings::Subscription::Reset() {
    if (auto listeners = listeners_.lock()) {
        std::erase_if(*listeners, [this](const auto& entry) { return entry.first == id_; });
    }
    listeners_.reset();
}

RemoteSettings::RemoteSettings()
    : listeners_(std::make_shared<std::vector<std::pair<int, Listener>>>()) {}

RemoteSettings& RemoteSettings::Main() {
    static NoRemoteSettings none;
    return main_settings ? *main_settings : none;
}

void RemoteSettings::SetMain(RemoteSettings* settings) {
    main_settings = settings;
}

RemoteSettings::Subscription RemoteSettings::SubscribeUpdated(Listener listener) {
    Subscription subscription;
    subscription.id_ = nextId_++;
    subscription.listeners_ = listeners_;
    listeners_->emplace_back(subscription.id_, std::move(listener));
    return subscription;
}

void RemoteSettings::RaiseUpdated() {
    // A listener may subscribe or unsubscribe while it runs; it sees this round's list.
    const auto listeners = *listeners_;
    for (const auto& [id, listener] : listeners) {
        // The live list is checked again before each call: if listener 1 drops listener 2, 2 no
        // longer runs in this round, while one added now waits for the next.
        const bool stillSubscribed =
            std::any_of(listeners_->begin(), listeners_->end(),
                        [id = id](const auto& entry) { return entry.first == id; });
        if (stillSubscribed && listener) listener();
    }
}

}  // namespace platform
