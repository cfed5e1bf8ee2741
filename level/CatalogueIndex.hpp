#pragma once

#include <cstddef>

// The entry of a cyclic list that a level number takes: level mod count, as a non-negative
// remainder, so that a stored level of 0 or below still finds an entry. An empty list gives
// 0, which the caller's checked access refuses.
inline std::size_t CatalogueIndex(int level, std::size_t count) {
    if (count == 0) return 0;
    const int n = static_cast<int>(count);
    return static_cast<std::size_t>((level % n + n) % n);
}
