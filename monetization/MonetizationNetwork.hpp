#pragma once

#include <cstdint>

namespace MyMonetization {

enum class MonetizationNetwork : std::int32_t {
    OrbitMonetization = 0,  // the engine maker's network
    Reach = 1,
};

}  // namespace MyMonetization
