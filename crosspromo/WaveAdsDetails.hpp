#pragma once

#include <cstdint>

namespace MyMonetization::WaveAds {

// The divisor of the cross-promotion's priority draw, kept in the preferences so that a
// remote change applies at the next draw.
class WaveAdsDetails {
  public:
    // The preferences' "WaveAdsPriority", 10 when unset; read afresh every time.
    static std::int32_t WaveAdsPriority();
    static void SetWaveAdsPriority(std::int32_t priority);
};

}  // namespace MyMonetization::WaveAds
