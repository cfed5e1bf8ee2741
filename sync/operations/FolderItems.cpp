#include <cstdint>
#include <exception>
#include <set>
#include <string>

#include "sync/operations/RemoteOperations.hpp"
#include "sync/requests/JsonAnswer.hpp"
#include "sync/util/DropboxSyncUtils.hpp"

namespace DBXSync::Operations {
namespace {

using Model::DBXError;
using Model::DBXErrorType;

struct Page {
    bool hasMore = false;
    // Filled just when hasMore is true; otherwise it stays empty and must not be used.
    std::string cursor;
};

// What one listing has gathered over its pages. A store that names an item twice gets it
// listed once; one that hands out a cursor it already gave would page for ever.
struct Listing {
    std::shared_ptr<ItemList> results;
    std::set<std::string> paths;
    std::set<std::string> cursors;
    std::int64_t pages = 0;
};

// Why the listing ends here, if it must although the store has more: no real folder comes near
// the bounds, and a store that hands out a new cursor with every page would page for ever.
std::optional<std::string> BeyondBounds(const Listing& listing, const Page& page,
                                        const DropboxSyncBounds& bounds,
                                        const std::string& normalized) {
    const std::string folder = normalized.empty() ? "/" : normalized;
    if (static_cast<std::int64_t>(listing.results->size()) > bounds.maxListingEntries) {
        return "The listing of " + folder + " holds more than " +
               std::to_string(bounds.maxListingEntries) + " entries";
    }
    if (page.hasMore && listing.pages >= bounds.maxListingPages) {
        return "The listing of " + folder + " still has more after " +
               std::to_string(bounds.maxListingPages) + " pages";
    }
    return std::nullopt;
}

// Appends the page's entries to the listing. Throws on an answer that cannot be read; returns
// the unknown tag that ends the listing, if one is met.
std::optional<std::string> ReadPage(std::string_view response, Listing& listing, Page& page) {
    const JsonObject answer = ReadJsonObject(response);
    const std::optional<JsonValue> entries = answer.Find("entries");
    const std::optional<JsonValue> hasMore = answer.Find("has_more");
    if (!entries || !entries->Is<JsonArray>()) {
        throw std::runtime_error("the listing has no \"entries\" array");
    }
    if (!hasMore || !hasMore->Is<bool>()) {
        throw std::runtime_error("the listing has no \"has_more\" flag");
    }
    for (const JsonValue& entry : entries->Get<JsonArray>()) {
        const std::optional<JsonObject> metadata = entry.TryGet<JsonObject>();
        if (!metadata) throw std::runtime_error("a listing entry is not an object");
        // Read before the item so that the tag can be named when ReadTaggedItem knows no such
        // kind: "deleted" ends the listing with "Unknown entry tag deleted".
        const std::string tag = RequiredString(*metadata, ".tag");
        std::shared_ptr<Model::DBXItem> item = ReadTaggedItem(*metadata);
        if (!item) return tag;
        // The first entry with a path wins: "/a/x" on pages 1 and 2 is kept from page 1. Entries
        // without a path can't be compared and are always appended.
        if (item->path && !listing.paths.insert(*item->path).second) continue;
        listing.results->push_back(std::move(item));
    }
    page.hasMore = hasMore->Get<bool>();
    if (page.hasMore) {
        page.cursor = RequiredString(answer, "cursor");
        // With cursors A, B, A the third insert fails and the listing ends with an error. The
        // check remembers every cursor, so it also catches loops longer than one page.
        if (!listing.cursors.insert(page.cursor).second) {
            throw std::runtime_error("the store repeated the listing cursor " + page.cursor);
        }
    }
    return std::nullopt;
}

void ListPages(const Layer& layer, const std::string& normalized,
               std::function<void(ItemList)> onResult, ProgressCallback onProgress,
               WebErrorCallback onError, bool recursive, std::optional<std::string> requestCursor,
               std::shared_ptr<Listing> listing) {
    auto onResponse = [layer, normalized, onResult, onProgress, onError, recursive,
                       listing](std::string response) {
        Page page;
        std::optional<std::string> unknownTag;
        try {
            unknownTag = ReadPage(response, *listing, page);
        } catch (const std::exception& e) {
            onError(DBXError(e.what(), DBXErrorType::ParsingError));
            return;
        }
        ++listing->pages;
        if (unknownTag) {
            onError(DBXError("Unknown entry tag " + *unknownTag, DBXErrorType::Unknown));
        } else if (auto overrun = BeyondBounds(*listing, page, layer->Bounds(), normalized)) {
            onError(DBXError(std::move(*overrun), DBXErrorType::ParsingError));
        } else if (page.hasMore) {
            ListPages(layer, normalized, onResult, onProgress, onError, recursive, page.cursor,
                      listing);
        } else {
            onResult(std::move(*listing->results));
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

}  // namespace

void _GetFolderItemsFlat(const Layer& layer, std::string folderPath,
                         std::function<void(ItemList)> onResult, ProgressCallback onProgress,
                         WebErrorCallback onError, bool recursive,
                         std::optional<std::string> requestCursor,
                         std::shared_ptr<ItemList> currentResults) {
    std::string normalized = Utils::DropboxSyncUtils::NormalizePath(folderPath);
    if (normalized == "/") normalized.clear();
    auto listing = std::make_shared<Listing>();
    listing->results =
        requestCursor && currentResults ? currentResults : std::make_shared<ItemList>();
    for (const auto& item : *listing->results) {
        if (item->path) listing->paths.insert(*item->path);
    }
    if (requestCursor) listing->cursors.insert(*requestCursor);
    ListPages(layer, normalized, std::move(onResult), std::move(onProgress), std::move(onError),
              recursive, std::move(requestCursor), std::move(listing));
}

void GetFolderItems(const Layer& layer, std::string path, ResultCallback<ItemList> onResult,
                    ProgressCallback onProgress, bool recursive) {
    // Paging and reading stay on the delivering thread; just progress and the final outcome are
    // queued for the main thread.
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
