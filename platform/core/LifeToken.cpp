#include "platform/core/LifeToken.hpp"

#include <memory_resource>

namespace platform {
namespace {

std::pmr::memory_resource& TokenPool() {
    // Never destroyed: handles in static objects may drop their tokens after main returns.
    static auto* pool = new std::pmr::synchronized_pool_resource();
    return *pool;
}

}  // namespace

std::shared_ptr<LifeToken> NewLifeToken() {
    return std::allocate_shared<LifeToken>(
        std::pmr::polymorphic_allocator<LifeToken>(&TokenPool()));
}

}  // namespace platform
