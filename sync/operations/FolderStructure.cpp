/*
 * Turns a flat recursive listing into a folder tree. GetFolderStructure fetches the list, RootOf
 * picks the folder to grow from, and BuildStructureFromFlat hangs the other items below it. The
 * tree is made of the listing's own records, linked by shared pointers, not of copies. A set of
 * placed paths runs through the whole recursion, so one path appears at most once.
 */
#include <set>

#include "sync/operations/RemoteOperations.hpp"
#include "sync/util/DropboxSyncUtils.hpp"

namespace DBXSync::Operations {
namespace {

using Model::DBXError;
using Model::DBXErrorType;
using Model::DBXFolder;

// The folder the tree grows from: a fresh root record for "/", else the listing's own entry
// of the folder (a recursive listing holds it).
std::shared_ptr<DBXFolder> RootOf(const std::string& normalizedPath, const ItemList& items) {
    // A listing of the store's root has no entry for the root itself, so one is made here.
    if (normalizedPath == "/") {
        auto root = std::make_shared<DBXFolder>();
        root->id = "";
        root->name = "";
        root->path = "/";
        return root;
    }
    for (const std::shared_ptr<Model::DBXItem>& item : items) {
        // The cast gives null for a file, so a file at that path isn't taken as the root. A folder
        // without a path never compares equal.
        auto folder = std::dynamic_pointer_cast<DBXFolder>(item);
        if (folder && folder->path == normalizedPath) return folder;
    }
    return nullptr;
}

}  // namespace

void GetFolderStructure(const Layer& layer, std::string dropboxFolderPath,
                        ResultCallback<std::shared_ptr<DBXFolder>> onResult,
                        ProgressCallback onProgress) {
    using Result = DropboxRequestResult<std::shared_ptr<DBXFolder>>;
    const std::string normalized = Utils::DropboxSyncUtils::NormalizePath(dropboxFolderPath);
    _GetFolderItemsFlat(
        layer, normalized,
        [layer, onResult, normalized](ItemList items) {
            std::shared_ptr<DBXFolder> root = RootOf(normalized, items);
            // Reached, for example, when the path names a file or the listing leaves out the
            // folder's own entry.
            if (!root) {
                DeliverOnMainThread(layer, onResult,
                                    Result::Error(DBXError("The listing of " + normalized +
                                                               " holds no folder entry for it",
                                                           DBXErrorType::ParsingError)));
                return;
            }
            DeliverOnMainThread(layer, onResult, Result(BuildStructureFromFlat(root, items)));
        },
        OnMainThread(layer, std::move(onProgress)),
        [layer, onResult](DBXError error) {
            DeliverOnMainThread(layer, onResult, Result::Error(std::move(error)));
        },
        true);
}

namespace {

// `placed` holds the paths already in the tree: a pool that names one path twice would
// otherwise grow a copy of its whole subtree for every duplicate, at every level.
void FillFromFlat(DBXFolder& folder, const ItemList& pool, std::set<std::string>& placed) {
    const std::string folderPath = folder.path.value_or("");
    for (const std::shared_ptr<Model::DBXItem>& item : pool) {
        // The insert must come last, because it changes the set. If it ran before the child test,
        // "/a/b" would be marked as placed while filling "/" and then be refused under "/a".
        if (!item->path ||
            !Utils::DropboxSyncUtils::IsPathImmediateChildOfFolder(folderPath, *item->path) ||
            !placed.insert(*item->path).second) {
            continue;
        }
        // Filling "/" from "/a" and "/a/b" enters "/a", adds "/a/b" to it, then adds "/a" to the
        // root. Each level needs a newly placed path, so the recursion ends.
        if (auto child = std::dynamic_pointer_cast<DBXFolder>(item)) {
            FillFromFlat(*child, pool, placed);
        }
        folder.items.push_back(item);
    }
}

}  // namespace

std::shared_ptr<DBXFolder> BuildStructureFromFlat(std::shared_ptr<DBXFolder> rootFolder,
                                                  const ItemList& pool) {
    std::set<std::string> placed;
    // Marks the root as placed, so that its own entry in the pool can't be hung below it.
    if (rootFolder->path) placed.insert(*rootFolder->path);
    // Every folder scans the whole pool: 100 folders under the root and 10,000 items make 101
    // scans, about a million child tests. Filling just appends, so folders that already hold
    // children keep them.
    FillFromFlat(*rootFolder, pool, placed);
    return rootFolder;
}

}  // namespace DBXSync::Operations
