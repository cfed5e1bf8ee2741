#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sync/json/JsonValue.hpp"
#include "sync/model/DBXFile.hpp"
#include "sync/model/DBXFolder.hpp"
#include "sync/model/DBXItem.hpp"
#include "sync/model/DropboxRequestResult.hpp"
#include "sync/requests/DropboxRequestLayer.hpp"

namespace DBXSync {

using ItemList = std::vector<std::shared_ptr<Model::DBXItem>>;
template <class T>
using ResultCallback = std::function<void(DropboxRequestResult<T>)>;

}  // namespace DBXSync

// The operations that work on the store directly, without the cache. Each takes the client's
// shared request layer, so that it can run (and continue, page after page) on background
// threads without the component. Results said to arrive on the main thread go through the
// layer's main-thread queue; progress too, and only when a progress callback is given.
namespace DBXSync::Operations {

using Layer = std::shared_ptr<DropboxRequestLayer>;

// The "metadata" object of an answer that wraps one. Throws when there is none.
JsonObject MetadataOfAnswer(std::string_view response);

// Reads one item of a store's answer by its ".tag": a file or a folder record, or none for
// any other tag. Throws when the object cannot be read as the kind it names.
std::shared_ptr<Model::DBXItem> ReadTaggedItem(const JsonObject& metadata);

// The metadata of a file (T = DBXFile) or folder (T = DBXFolder), read as that kind whatever
// the answer's ".tag"; on the delivering thread.
void GetFileMetadata(const Layer& layer, std::string dropboxPath,
                     ResultCallback<std::shared_ptr<Model::DBXFile>> onResult);
void GetFolderMetadata(const Layer& layer, std::string dropboxPath,
                       ResultCallback<std::shared_ptr<Model::DBXFolder>> onResult);
template <class T>
void GetMetadata(const Layer& layer, std::string dropboxPath,
                 ResultCallback<std::shared_ptr<T>> onResult) {
    if constexpr (std::is_same_v<T, Model::DBXFile>) {
        GetFileMetadata(layer, std::move(dropboxPath), std::move(onResult));
    } else {
        static_assert(std::is_same_v<T, Model::DBXFolder>, "metadata is of a file or a folder");
        GetFolderMetadata(layer, std::move(dropboxPath), std::move(onResult));
    }
}

// Main thread: true when the path exists, false when the store does not know it.
void PathExists(const Layer& layer, std::string dropboxPath, ResultCallback<bool> onResult);

// The paging engine of listings: every entry of every page, in the store's order, to onResult;
// or one error to onError. On the delivering thread. Without a cursor it lists `folderPath`
// (normalized; the root is sent as ""); with one it continues that listing into
// `currentResults`. A listing beyond the layer's bounds on pages or entries ends with a
// ParsingError.
void _GetFolderItemsFlat(const Layer& layer, std::string folderPath,
                         std::function<void(ItemList)> onResult, ProgressCallback onProgress,
                         WebErrorCallback onError, bool recursive = false,
                         std::optional<std::string> requestCursor = std::nullopt,
                         std::shared_ptr<ItemList> currentResults = nullptr);

// Main thread: the folder's entries, of all depths when recursive.
void GetFolderItems(const Layer& layer, std::string path, ResultCallback<ItemList> onResult,
                    ProgressCallback onProgress = {}, bool recursive = false);

// Main thread: the folder with its whole tree below it.
void GetFolderStructure(const Layer& layer, std::string dropboxFolderPath,
                        ResultCallback<std::shared_ptr<Model::DBXFolder>> onResult,
                        ProgressCallback onProgress = {});

// Fills `rootFolder.items` with its immediate children from `pool`, each folder filled the
// same way first; returns `rootFolder`.
std::shared_ptr<Model::DBXFolder> BuildStructureFromFlat(
    std::shared_ptr<Model::DBXFolder> rootFolder, const ItemList& pool);

// Main thread. The folder is created at the normalized (lower-cased) path.
void CreateFolder(const Layer& layer, std::string dropboxFolderPath,
                  ResultCallback<std::shared_ptr<Model::DBXFolder>> onResult);
// Main thread: the removed item.
void Delete(const Layer& layer, std::string dropboxPath,
            ResultCallback<std::shared_ptr<Model::DBXItem>> onResult);
// Main thread: the item at its new place.
void Move(const Layer& layer, std::string dropboxFromPath, std::string dropboxToPath,
          ResultCallback<std::shared_ptr<Model::DBXItem>> onResult);

// Main thread, except that a missing or unreadable local file is reported at once on the
// caller's thread. The store's file is overwritten.
void UploadFile(const Layer& layer, std::string dropboxPath,
                const std::filesystem::path& localFilePath,
                ResultCallback<std::shared_ptr<Model::DBXFile>> onResult,
                ProgressCallback onProgress = {});
void UploadFile(const Layer& layer, std::string dropboxPath, Bytes bytes,
                ResultCallback<std::shared_ptr<Model::DBXFile>> onResult,
                ProgressCallback onProgress = {});

// Runs onProgress on the main thread with each fraction; empty when onProgress is.
ProgressCallback OnMainThread(const Layer& layer, ProgressCallback onProgress);
// Delivers a result on the main thread.
template <class T>
void DeliverOnMainThread(const Layer& layer, const ResultCallback<T>& onResult,
                         DropboxRequestResult<T> result) {
    layer->QueueOnMainThread([onResult, result = std::move(result)]() mutable {
        ReportOutcome(onResult, std::move(result));
    });
}

}  // namespace DBXSync::Operations
