#pragma once

#include <filesystem>

#include "sync/cache/LocalCache.hpp"
#include "sync/changes/SyncEngine.hpp"

namespace ringfall_sync {

// Makes `destination` hold the cached copies of the remote folder `folder` at the places they
// have below its cache folder: a copy that is missing there, or differs in size or time, is
// copied; the file of each copy the sync deleted is removed. Nothing else in the destination
// is touched. Throws std::system_error naming the file that could not be written.
void MirrorInto(const DBXSync::Cache::LocalCache& cache, const std::string& folder,
                const DBXSync::FileChanges& plan, const std::filesystem::path& destination);

}  // namespace ringfall_sync
