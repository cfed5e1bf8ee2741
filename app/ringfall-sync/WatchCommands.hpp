#pragma once

#include "app/ringfall-sync/Command.hpp"

namespace ringfall_sync {

// "changes PATH [--folder]": the changes one check finds. "watch PATH [--folder] [--count N]":
// each change as the client's periodic check reports it. "sync FOLDER": mirrors a folder into
// the cache.
Command ChangesCommand();
Command WatchCommand();
Command SyncCommand();

}  // namespace ringfall_sync
