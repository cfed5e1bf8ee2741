/*
 * Each draw goes through Next, which adds a constant to the shared state and scrambles a copy of
 * it, so the results never feed back into the state.
 */
#include "platform/core/Random.hpp"

namespace platform {
namespace {
std::uint64_t state = 0x853c49e6748fea9bULL;
}

std::uint64_t Random::Next() {
    state += 0x9e3779b97f4a7c15ULL;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

int Random::Range(int min, int max) {
    // Returns without drawing, so the sequence does not advance.
    if (max <= min) return min;
    // Widened first because the difference can overflow int: -2000000000 to 2000000000 spans
    // 4000000000.
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(Next() % span));
}

float Random::Value() {
    // 24 random bits over their largest value, so both 0 and 1 can come up.
    constexpr float kLargest = static_cast<float>((1u << 24) - 1);
    return static_cast<float>(Next() >> 40) / kLargest;
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

std::uint64_t Random::Seed() {
    return state;
}
void Random::SetSeed(std::uint64_t seed) {
    state = seed;
}

}  // namespace platform
