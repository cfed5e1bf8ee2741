#pragma once

#include <cstdint>
#include <utility>

#include "sync/model/DBXFile.hpp"

namespace DBXSync::Model {

enum class DBXFileChangeType : std::int32_t { None = 0, Modified = 1, Deleted = 2, Added = 3 };

// One detected change of a remote file: its metadata after the change, or the deleted marker.
class DBXFileChange {
  public:
    DBXFileChange(DBXFile changedFile, DBXFileChangeType type)
        : file(std::move(changedFile)), changeType(type) {}

    DBXFile file;
    DBXFileChangeType changeType;
};

}  // namespace DBXSync::Model
