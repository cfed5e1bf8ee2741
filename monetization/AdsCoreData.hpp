#pragma once

namespace MyMonetization::Core {

// The switches the remote settings steer, for the whole process. Main thread only.
struct AdsCoreData {
    static inline bool IsAdsShow = true;
    // Divisors of the priority draws that gate each interstitial and each rate prompt.
    static inline int AdsPriority = 10;
    static inline int RatePriority = 10;
};

}  // namespace MyMonetization::Core
