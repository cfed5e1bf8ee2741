/*
 * Passes each reported activity straight to one process-wide observer; setting another replaces
 * it, and an empty one silences reports.
 */
#include "platform/services/AdActivity.hpp"

namespace platform {
namespace {
AdActivity::Observer& TheObserver() {
    static AdActivity::Observer observer;
    return observer;
}
}  // namespace

void AdActivity::SetObserver(Observer observer) {
    TheObserver() = std::move(observer);
}

void AdActivity::Report(const AdActivity& activity) {
    if (TheObserver()) TheObserver()(activity);
}

}  // namespace platform
