#include "monetization/NativeRateManager.hpp"

#include "monetization/AdsCoreData.hpp"
#include "monetization/NativeAndroidRate.hpp"
#include "monetization/NativeIosRate.hpp"
#include "monetization/PriorityDraw.hpp"

namespace NativeReview {

void NativeRateManager::RequestReview() {
    if (MyMonetization::PriorityDraw(MyMonetization::Core::AdsCoreData::RatePriority)) Request();
}

// The desktop build stands in for Android: its plugin bridge carries the rate popup.
void NativeRateManager::Request() {
#if defined(__APPLE__)
    Core::NativeIosRate::RequestReview();
#else
    Core::NativeAndroidRate::RequestReview();
#endif
}

}  // namespace NativeReview
