/*
 * Builds file records from a path, from the store's metadata or as a deletion marker, and lists
 * the members that make up a record's JSON form. Both constructors set the type to File, so the
 * factories only fill in the rest.
 */
#include "sync/model/DBXFile.hpp"

#include <stdexcept>

#include "sync/json/JsonMembers.hpp"
#include "sync/model/MetadataReading.hpp"
#include "sync/util/DropboxSyncUtils.hpp"

namespace DBXSync::Model {

DBXFile::DBXFile() : DBXItem(DBXItemType::File) {}

DBXFile::DBXFile(std::string_view filePath) : DBXItem(DBXItemType::File) {
    path = Utils::DropboxSyncUtils::NormalizePath(filePath);
}

DBXFile DBXFile::FromDropboxDictionary(const JsonObject& metadata) {
    DBXFile file;
    ReadItemFields(file, metadata);
    file.clientModified = StringMember(metadata, "client_modified");
    file.serverModified = StringMember(metadata, "server_modified");
    file.revision_id = StringMember(metadata, "rev");
    file.contentHash = StringMember(metadata, "content_hash");
    const std::optional<JsonValue> size = metadata.Find("size");
    // A missing or unreadable size throws, so a returned record never passes off the default 0 as
    // the real size.
    if (!size) throw std::runtime_error("file metadata has no \"size\"");
    const std::optional<std::int64_t> filesize = Int64FromTextForm(*size);
    if (!filesize) throw std::runtime_error("file metadata has an invalid \"size\"");
    file.filesize = *filesize;
    return file;
}

DBXFile DBXFile::DeletedOnRemote(std::string filePath) {
    DBXFile file;
    file.path = std::move(filePath);
    file.deletedOnRemote = true;
    return file;
}

const JsonMemberTable<DBXFile>& DBXFile::JsonMembers() {
    // These names differ from the store's own keys: "rev" is read into revision_id above, but the
    // record's JSON form calls it "revision_id". The table is built once, on the first call.
    static const JsonMemberTable<DBXFile> members = {
        JsonField<DBXFile, &DBXItem::id>("id"),
        JsonField<DBXFile, &DBXItem::name>("name"),
        JsonField<DBXFile, &DBXItem::type>("type"),
        JsonField<DBXFile, &DBXItem::path>("path"),
        JsonField<DBXFile, &DBXFile::clientModified>("clientModified"),
        JsonField<DBXFile, &DBXFile::serverModified>("serverModified"),
        JsonField<DBXFile, &DBXFile::revision_id>("revision_id"),
        JsonField<DBXFile, &DBXFile::filesize>("filesize"),
        JsonField<DBXFile, &DBXFile::contentHash>("contentHash"),
        JsonField<DBXFile, &DBXFile::deletedOnRemote>("deletedOnRemote"),
    };
    return members;
}

}  // namespace DBXSync::Model
