#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "sync/json/JsonValue.hpp"
#include "sync/model/DBXItem.hpp"

namespace DBXSync::Model {

// A remote folder; `items` holds its direct children once a folder tree has been built.
class DBXFolder : public DBXItem {
  public:
    DBXFolder();
    // A folder record for `path`, normalized.
    explicit DBXFolder(std::string_view path);

    // Reads "id", "name" and "path_lower" of one object of the store's folder metadata.
    static DBXFolder FromDropboxDictionary(const JsonObject& metadata);

    std::vector<std::shared_ptr<DBXItem>> items;
};

}  // namespace DBXSync::Model
