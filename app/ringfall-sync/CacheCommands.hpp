#pragma once

#include "app/ringfall-sync/Command.hpp"

namespace ringfall_sync {

// "get PATH [-o FILE] [--cached-first] [--no-cache-if-offline]": a file's bytes through the
// cache. "cache-path PATH": the local path of its cached copy.
Command GetCommand();
Command CachePathCommand();

}  // namespace ringfall_sync
