/*
 * Fetches the metadata of one path and, on top of that, answers whether a path exists.
 * RequestMetadata sends the request and reads the answer for both kinds; its results come straight
 * on the delivering thread. PathExists asks for folder metadata, translates the outcome to true,
 * false or an error, and queues that for the main thread.
 */
#include <exception>

#include "sync/operations/RemoteOperations.hpp"
#include "sync/requests/DropboxSyncLog.hpp"
#include "sync/requests/JsonAnswer.hpp"

namespace DBXSync::Operations {
namespace {

using Model::DBXError;
using Model::DBXErrorType;

// T selects the record that reads the answer. The template is local to this source file, which is
// why the two plain functions below exist for the header's GetMetadata to call.
template <class T>
void RequestMetadata(const Layer& layer, std::string dropboxPath,
                     ResultCallback<std::shared_ptr<T>> onResult) {
    // Logged first, because the next line moves the path away.
    layer->Log().Log("GetMetadata for " + dropboxPath);
    const DropboxGetMetadataRequestParams parameters(std::move(dropboxPath));
    layer->MakeDropboxRequest(
        layer->Endpoints().METADATA_ENDPOINT, parameters,
        [layer, onResult](std::string response) {
            layer->Log().Log("GetMetadata onResponse");
            std::shared_ptr<T> item;
            try {
                item = std::make_shared<T>(T::FromDropboxDictionary(ReadJsonObject(response)));
            } catch (const std::exception& e) {
                // Called directly, without the main-thread queue. A caller that touches
                // main-thread state must do the hop itself, as PathExists does.
                onResult(DropboxRequestResult<std::shared_ptr<T>>::Error(
                    DBXError(e.what(), DBXErrorType::ParsingError)));
                return;
            }
            onResult(DropboxRequestResult<std::shared_ptr<T>>(std::move(item)));
        },
        {},
        [layer, onResult](DBXError error) {
            layer->Log().Log("GetMetadata:onWebError");
            onResult(DropboxRequestResult<std::shared_ptr<T>>::Error(std::move(error)));
        });
}

}  // namespace

void GetFileMetadata(const Layer& layer, std::string dropboxPath,
                     ResultCallback<std::shared_ptr<Model::DBXFile>> onResult) {
    RequestMetadata<Model::DBXFile>(layer, std::move(dropboxPath), std::move(onResult));
}

void GetFolderMetadata(const Layer& layer, std::string dropboxPath,
                       ResultCallback<std::shared_ptr<Model::DBXFolder>> onResult) {
    RequestMetadata<Model::DBXFolder>(layer, std::move(dropboxPath), std::move(onResult));
}

// Reading as a folder is enough here, since just success or failure counts and not the record. A
// file's path therefore also gives true if its metadata can be read this way.
void PathExists(const Layer& layer, std::string dropboxPath, ResultCallback<bool> onResult) {
    GetFolderMetadata(
        layer, std::move(dropboxPath),
        [layer, onResult](DropboxRequestResult<std::shared_ptr<Model::DBXFolder>> metadata) {
            if (!metadata.error) {
                DeliverOnMainThread(layer, onResult, DropboxRequestResult<bool>(true));
            } else if (metadata.error->ErrorType() == DBXErrorType::RemotePathNotFound) {
                // The one error that is a proper answer: the store was reached and doesn't know
                // the path.
                DeliverOnMainThread(layer, onResult, DropboxRequestResult<bool>(false));
            } else {
                // A failed request or an unreadable answer leaves the question open, so it is
                // passed on as an error and not reported as false.
                DeliverOnMainThread(layer, onResult,
                                    DropboxRequestResult<bool>::Error(*metadata.error));
            }
        });
}

}  // namespace DBXSync::Operations
