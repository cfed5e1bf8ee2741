/*
 * Stores each launched URL, passes it to the observer if set, logs it and reports success.
 */
#include "platform/services/HeadlessUrlOpener.hpp"

#include "platform/core/Log.hpp"

namespace platform {

bool HeadlessUrlOpener::Launch(const std::string& url) {
    opened_.push_back(url);
    if (observer_) observer_(url);
    Log::Info("open URL " + url);
    return true;
}

}  // namespace platform
