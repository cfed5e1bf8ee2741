/*
 * Reads and writes the draw's priority in the shared preferences; both methods must use the same
 * key.
 */
#include "crosspromo/WaveAdsDetails.hpp"

#include "platform/services/Preferences.hpp"

namespace MyMonetization::WaveAds {

std::int32_t WaveAdsDetails::WaveAdsPriority() {
    return platform::Preferences::Main().GetInt("WaveAdsPriority", 10);
}

void WaveAdsDetails::SetWaveAdsPriority(std::int32_t priority) {
    platform::Preferences::Main().SetInt("WaveAdsPriority", priority);
}

}  // namespace MyMonetization::WaveAds
