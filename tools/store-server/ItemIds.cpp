/*
 * Gives each file or folder a random id, made on first request and kept in a map under its device
 * and inode numbers.
 */
#include "tools/store-server/ItemIds.hpp"

namespace store {

ItemIds::ItemIds() : random_(std::random_device{}()) {}

std::string ItemIds::IdFor(const struct stat& item) {
    auto& id = ids_[KeyOf(item)];
    if (id.empty()) {
        static constexpr char kAlphabet[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-";
        id = "id:";
        for (int i = 0; i < 22; ++i) id += kAlphabet[random_() % 64];
    }
    return id;
}

void ItemIds::Forget(const struct stat& item) {
    ids_.erase(KeyOf(item));
}

void ItemIds::Hand(const struct stat& from, const struct stat& to) {
    const auto found = ids_.find(KeyOf(from));
    if (found == ids_.end()) return;
    // The id is taken out before the new key is written, so handing an item to itself keeps its
    // id.
    std::string id = std::move(found->second);
    ids_.erase(found);
    ids_[KeyOf(to)] = std::move(id);
}

}  // namespace store
