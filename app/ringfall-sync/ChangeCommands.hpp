#pragma once

#include "app/ringfall-sync/Command.hpp"

namespace ringfall_sync {

// "mkdir PATH", "rm PATH" and "mv FROM TO": each prints the path of the item it made,
// removed or moved.
Command MakeFolderCommand();
Command RemoveCommand();
Command MoveCommand();

}  // namespace ringfall_sync
