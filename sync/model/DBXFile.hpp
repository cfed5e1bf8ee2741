#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sync/json/JsonRecord.hpp"
#include "sync/json/JsonValue.hpp"
#include "sync/model/DBXItem.hpp"

namespace DBXSync::Model {

// A remote file as the store describes it; also the content of a cached file's metadata file.
class DBXFile : public DBXItem {
  public:
    DBXFile();
    // A file record for `path`, normalized.
    explicit DBXFile(std::string_view path);

    // Reads one object of the store's file metadata. String fields take only JSON strings and
    // stay empty otherwise. Throws std::runtime_error when "size" is missing or its text is
    // not a 64-bit decimal integer.
    static DBXFile FromDropboxDictionary(const JsonObject& metadata);
    // The record that stands for a file deleted on the store; `path` is kept exactly.
    static DBXFile DeletedOnRemote(std::string path);

    // Members in the order the metadata file lists them (the base record's first).
    static const JsonMemberTable<DBXFile>& JsonMembers();

    std::optional<std::string> clientModified;
    std::optional<std::string> serverModified;
    std::optional<std::string> revision_id;
    std::int64_t filesize = 0;
    // 64 lower-case hexadecimal digits, as DropboxContentHasher computes them.
    std::optional<std::string> contentHash;
    bool deletedOnRemote = false;
};

}  // namespace DBXSync::Model
