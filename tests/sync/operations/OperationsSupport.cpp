/*
 * Collects the items' paths in listing order, putting "?" where an item has none.
 */
#include "OperationsSupport.hpp"

namespace synctest {

std::vector<std::string> PathsOf(const DBXSync::ItemList& items) {
    std::vector<std::string> paths;
    for (const auto& item : items) paths.push_back(item->path.value_or("?"));
    return paths;
}

}  // namespace synctest
