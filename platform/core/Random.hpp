#pragma once

#include <cstdint>

namespace platform {

// The process-wide pseudo-random generator (SplitMix64). Its whole state is the seed, so
// reading the seed and setting it back leaves the sequence exactly where it was.
class Random {
  public:
    // An integer in [min, max); equal bounds (or max below min) give min.
    static int Range(int min, int max);
    // A float in [min, max], both ends included.
    static float Range(float min, float max);
    // A float in [0, 1], both ends included.
    static float Value();

    static std::uint64_t Seed();
    static void SetSeed(std::uint64_t seed);

  private:
    static std::uint64_t Next();
};

}  // namespace platform
