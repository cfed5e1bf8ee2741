#pragma once

#include <sys/stat.h>

#include <map>
#include <random>
#include <string>
#include <utility>

namespace store {

// Stable ids for the items of the folder. An id follows its file or folder through moves
// (the inode stays) and through overwrites (handed to the new inode); an id is never reused.
class ItemIds {
  public:
    ItemIds();
    std::string IdFor(const struct stat& item);
    void Forget(const struct stat& item);
    void Hand(const struct stat& from, const struct stat& to);

  private:
    using Key = std::pair<dev_t, ino_t>;
    static Key KeyOf(const struct stat& item) { return {item.st_dev, item.st_ino}; }

    std::map<Key, std::string> ids_;
    std::mt19937_64 random_;
};

}  // namespace store
