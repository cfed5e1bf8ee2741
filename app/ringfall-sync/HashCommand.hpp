#pragma once

#include "app/ringfall-sync/Command.hpp"

namespace ringfall_sync {

// "hash FILE...": one line "<content hash>  <file>" per file, like sha256sum.
Command HashCommand();

}  // namespace ringfall_sync
