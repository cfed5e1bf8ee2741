#include <exception>

#include "sync/operations/RemoteOperations.hpp"
#include "sync/requests/JsonAnswer.hpp"
#include "sync/util/DropboxSyncUtils.hpp"

namespace DBXSync::Operations {
namespace {

using Model::DBXError;
using Model::DBXErrorType;

struct Page {
    bool hasMore = false;
    std::string cursor;
};

// Appends the page's entries to `results`. Throws on an answer that cannot be read; returns
// the unknown tag that ends the listing, if one is met.
std::optional<std::string> ReadPage(std::string_view response, ItemList& results, Page& page) {
    const JsonObject answer = ReadJsonObject(response);
    const JsonValue* entries = answer.Find("entries");
    const JsonValue* hasMore = answer.Find("has_more");
    if (entries == nullptr || !entries->Is<JsonArray>()) {
        throw std::runtime_error("the listing has no \"entries\" array");
    }
    if (hasMore == nullptr || !hasMore->Is<bool>()) {
        throw std::runtime_error("the listing has no \"has_more\" flag");
    }
    for (const JsonValue& entry : entries->Get<JsonArray>()) {
        const JsonObject* metadata = entry.TryGet<JsonObject>();
        if (metadata == nullptr) throw std::runtime_error("a listing entry is not an object");
        const std::string tag = RequiredString(*metadata, ".tag");
        std::shared_ptr<Model::DBXItem> item = ReadTaggedItem(*metadata);
        if (!item) return tag;
        results.push_back(std::move(item));
    }
    page.hasMore = hasMore->Get<bool>();
    if (page.hasMore) page.cursor = RequiredString(answer, "cursor");
    return std::nullopt;
}

}  // namespace

void _GetFolderItemsFlat(const Layer& layer, std::string folderPath,
                         std::function<void(ItemList)> onResult, ProgressCallback onProgress,
                         WebErrorCallback onError, bool recursive,
                         std::optional<std::string> requestCursor,
                         std::shared_ptr<ItemList> currentResults) {
    std::string normalized = Utils::DropboxSyncUtils::NormalizePath(folderPath);
    if (normalized == "/") normalized.clear();
    auto onResponse = [layer, normalized, onResult, onProgress, onError, recursive,
                       results = requestCursor && currentResults
                                     ? currentResults
                                     : std::make_shared<ItemList>()](std::string response) {
        Page page;
        std::optional<std::string> unknownTag;
        try {
            unknownTag = ReadPage(response, *results, page);
        } catch (const std::exception& e) {
            onError(DBXError(e.what(), DBXErrorType::ParsingError));
            return;
        }
        if (unknownTag) {
            onError(DBXError("Unknown entry tag " + *unknownTag, DBXErrorType::Unknown));
        } else if (page.hasMore) {
            _GetFolderItemsFlat(layer, normalized, onResult, onProgress, onError, recursive,
                                page.cursor, results);
        } else {
            onResult(std::move(*results));
        }
    };
    if (requestCursor) {
        layer->MakeDropboxRequest(layer->Endpoints().LIST_FOLDER_CONTINUE_ENDPOINT,
                                  DropboxContinueWithCursorRequestParams(*requestCursor),
                                  std::move(onResponse), onProgress, onError);
    } else {
        DropboxListFolderRequestParams parameters;
        parameters.path = normalized;
        parameters.recursive = recursive;
        layer->MakeDropboxRequest(layer->Endpoints().LIST_FOLDER_ENDPOINT, parameters,
                                  std::move(onResponse), onProgress, onError);
    }
}

void GetFolderItems(const Layer& layer, std::string path, ResultCallback<ItemList> onResult,
                    ProgressCallback onProgress, bool recursive) {
    _GetFolderItemsFlat(
        layer, std::move(path),
        [layer, onResult](ItemList items) {
            DeliverOnMainThread(layer, onResult, DropboxRequestResult<ItemList>(std::move(items)));
        },
        OnMainThread(layer, std::move(onProgress)),
        [layer, onResult](DBXError error) {
            DeliverOnMainThread(layer, onResult,
                                DropboxRequestResult<ItemList>::Error(std::move(error)));
        },
        recursive);
}

}  // namespace DBXSync::Operations
