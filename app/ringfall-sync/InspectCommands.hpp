#pragma once

#include "app/ringfall-sync/Command.hpp"

namespace ringfall_sync {

// "stat PATH": the item's metadata record as JSON.
Command StatCommand();
// "exists PATH": true or false.
Command ExistsCommand();

}  // namespace ringfall_sync
