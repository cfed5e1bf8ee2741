// The component's remote operations: each runs on the shared request layer.
#include "sync/operations/RemoteOperations.hpp"
#include "sync/requests/DropboxSync.hpp"

namespace DBXSync {

using Model::DBXFile;
using Model::DBXFolder;
using Model::DBXItem;

// Like the other requests here, this passes on the shared layer pointer, which the handlers copy.
// The layer therefore lives until the last handler is gone, even if this object goes first.
void DropboxSync::PathExists(std::string dropboxPath, ResultCallback<bool> onResult) {
    Operations::PathExists(_requests, std::move(dropboxPath), std::move(onResult));
}

// The result arrives once, after the last page; with many entries that can take several requests,
// during which just onProgress is heard.
void DropboxSync::GetFolderItems(std::string path, ResultCallback<ItemList> onResult,
                                 ProgressCallback onProgress, bool recursive) {
    Operations::GetFolderItems(_requests, std::move(path), std::move(onResult),
                               std::move(onProgress), recursive);
}

// Costs a full recursive listing of the folder, however little of the tree the caller needs.
void DropboxSync::GetFolderStructure(std::string dropboxFolderPath,
                                     ResultCallback<std::shared_ptr<DBXFolder>> onResult,
                                     ProgressCallback onProgress) {
    Operations::GetFolderStructure(_requests, std::move(dropboxFolderPath), std::move(onResult),
                                   std::move(onProgress));
}

// Works on the spot, without a request. The root must not be null, and folders in the pool are
// filled in place, so other holders of those records see the change.
std::shared_ptr<DBXFolder> DropboxSync::BuildStructureFromFlat(
    std::shared_ptr<DBXFolder> rootFolder, const ItemList& pool) {
    return Operations::BuildStructureFromFlat(std::move(rootFolder), pool);
}

// A folder that already exists is reported as an error of type RemotePathAlreadyExists, not as a
// success.
void DropboxSync::CreateFolder(std::string dropboxFolderPath,
                               ResultCallback<std::shared_ptr<DBXFolder>> onResult) {
    Operations::CreateFolder(_requests, std::move(dropboxFolderPath), std::move(onResult));
}

// A success may carry a null item when the answer's tag is neither file nor folder.
void DropboxSync::Delete(std::string dropboxPath,
                         ResultCallback<std::shared_ptr<DBXItem>> onResult) {
    Operations::Delete(_requests, std::move(dropboxPath), std::move(onResult));
}

// The paths go out as given; neither is normalized on the way.
void DropboxSync::Move(std::string dropboxFromPath, std::string dropboxToPath,
                       ResultCallback<std::shared_ptr<DBXItem>> onResult) {
    Operations::Move(_requests, std::move(dropboxFromPath), std::move(dropboxToPath),
                     std::move(onResult));
}

// The callback can run before this call returns when the local file can't be read, so don't hold a
// lock that the callback also takes.
void DropboxSync::UploadFile(std::string dropboxPath, const std::filesystem::path& localFilePath,
                             ResultCallback<std::shared_ptr<DBXFile>> onResult,
                             ProgressCallback onProgress) {
    Operations::UploadFile(_requests, std::move(dropboxPath), localFilePath, std::move(onResult),
                           std::move(onProgress));
}

// Takes the content by value and moves it on, so a caller that moves its buffer in avoids a copy
// in this forwarding step.
void DropboxSync::UploadFile(std::string dropboxPath, Bytes bytes,
                             ResultCallback<std::shared_ptr<DBXFile>> onResult,
                             ProgressCallback onProgress) {
    Operations::UploadFile(_requests, std::move(dropboxPath), std::move(bytes), std::move(onResult),
                           std::move(onProgress));
}

}  // namespace DBXSync
