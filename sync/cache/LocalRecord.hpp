#pragma once

#include <optional>
#include <string>

#include "sync/model/DBXFile.hpp"

namespace DBXSync::Cache {

// A metadata file as the cache reads it. `file` describes the copy beside it, byte for byte;
// `remoteContentHash` is set when a check has seen the store hold other content since, which
// makes the copy outdated: it no longer counts as cached, and the change is not reported
// again until the store changes once more.
struct LocalRecord {
    Model::DBXFile file;
    std::optional<std::string> remoteContentHash;

    // The content the store was last seen with.
    const std::optional<std::string>& LastSeenContentHash() const {
        return remoteContentHash ? remoteContentHash : file.contentHash;
    }
};

}  // namespace DBXSync::Cache
