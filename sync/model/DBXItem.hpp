#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace DBXSync::Model {

enum class DBXItemType : std::int32_t { File = 0, Folder = 1 };

// A remote item (file or folder). Items have no value equality: two records are the same item
// only when they are the same object, so lists and tables hold them by shared pointer.
class DBXItem {
  public:
    virtual ~DBXItem() = default;

    std::optional<std::string> id;
    std::optional<std::string> name;
    DBXItemType type = DBXItemType::File;
    // The store's lower-cased path for records read from an answer, else the normalized path.
    std::optional<std::string> path;

  protected:
    explicit DBXItem(DBXItemType itemType) : type(itemType) {}
    DBXItem(const DBXItem&) = default;
    DBXItem& operator=(const DBXItem&) = default;
    DBXItem(DBXItem&&) = default;
    DBXItem& operator=(DBXItem&&) = default;
};

}  // namespace DBXSync::Model
