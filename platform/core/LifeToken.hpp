#pragma once

#include <memory>

namespace platform {

// Shared by an object and every handle to it; outlives the object so that a handle can
// tell "none, or has been destroyed" without touching freed memory.
struct LifeToken {
    bool alive = true;
};

// A token from a pool kept for the whole process. A road makes and drops ten thousand objects
// at once; as that many tiny blocks of the general heap, their tokens made the next large
// allocations sweep them all up again.
std::shared_ptr<LifeToken> NewLifeToken();

}  // namespace platform
