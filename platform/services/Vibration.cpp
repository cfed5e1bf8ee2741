/*
 * Tells the observer first, then tries the back-end; a request is logged when there is no back-end
 * or it returns false.
 */
#include "platform/services/Vibration.hpp"

#include "platform/core/Log.hpp"

namespace platform {
namespace {
Vibration::Backend backend;
std::function<void()> observer;
}  // namespace

void Vibration::Vibrate() {
    if (observer) observer();
    if (!backend || !backend()) Log::Info("vibrate");
}

void Vibration::SetBackend(Backend newBackend) {
    backend = std::move(newBackend);
}
void Vibration::SetObserver(std::function<void()> newObserver) {
    observer = std::move(newObserver);
}

}  // namespace platform
