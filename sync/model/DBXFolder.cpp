/*
 * Builds folder records from a path, which it normalizes, or from the store's metadata; `items`
 * stays empty either way, so children must be added afterwards.
 */
#include "sync/model/DBXFolder.hpp"

#include "sync/model/MetadataReading.hpp"
#include "sync/util/DropboxSyncUtils.hpp"

namespace DBXSync::Model {

DBXFolder::DBXFolder() : DBXItem(DBXItemType::Folder) {}

DBXFolder::DBXFolder(std::string_view folderPath) : DBXItem(DBXItemType::Folder) {
    path = Utils::DropboxSyncUtils::NormalizePath(folderPath);
}

DBXFolder DBXFolder::FromDropboxDictionary(const JsonObject& metadata) {
    DBXFolder folder;
    ReadItemFields(folder, metadata);
    return folder;
}

}  // namespace DBXSync::Model
