/*
 * Draws once and tests divisibility: priority 3 passes on 0, 3, 6 and 9.
 */
#include "monetization/PriorityDraw.hpp"

#include "platform/core/Random.hpp"

namespace MyMonetization {

bool PriorityDraw(int priority) {
    const int r = platform::Random::Range(0, 10);
    // Handled apart, since a remainder by zero is undefined.
    if (priority == 0) return r == 0;
    return r % priority == 0;
}

}  // namespace MyMonetization
