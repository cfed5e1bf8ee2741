/*
 * Removes or moves one item in the store and reports the item the answer describes. Both
 * operations fill a parameter record, send it through the request layer and share DeliverItem as
 * their success handler. Their error handlers differ, since a move also rewords the error for an
 * occupied target. Outcomes of both go through the main-thread queue.
 */
#include <exception>

#include "sync/operations/RemoteOperations.hpp"

namespace DBXSync::Operations {
namespace {

using Model::DBXError;
using Model::DBXErrorType;
using Model::DBXItem;
using Result = DropboxRequestResult<std::shared_ptr<DBXItem>>;

// Delivers the item of an answer's "metadata" (none for a tag other than file or folder).
std::function<void(std::string)> DeliverItem(const Layer& layer,
                                             ResultCallback<std::shared_ptr<DBXItem>> onResult) {
    return [layer, onResult = std::move(onResult)](std::string response) {
        std::shared_ptr<DBXItem> item;
        try {
            // An unknown or missing tag gives a null item that still goes out as a success, so
            // receivers must check the pointer as well as the error.
            item = ReadTaggedItem(MetadataOfAnswer(response));
        } catch (const std::exception& e) {
            DeliverOnMainThread(layer, onResult,
                                Result::Error(DBXError(e.what(), DBXErrorType::ParsingError)));
            return;
        }
        DeliverOnMainThread(layer, onResult, Result(std::move(item)));
    };
}

}  // namespace

void Delete(const Layer& layer, std::string dropboxPath,
            ResultCallback<std::shared_ptr<DBXItem>> onResult) {
    DropboxDeletePathRequestParams parameters;
    // The path is sent as given, without the normalization that CreateFolder applies.
    parameters.path = std::move(dropboxPath);
    // Both handlers get their own copy of onResult. Argument evaluation order is unspecified, so
    // moving it into one could leave the other empty.
    layer->MakeDropboxRequest(layer->Endpoints().DELETE_ENDPOINT, parameters,
                              DeliverItem(layer, onResult), {}, [layer, onResult](DBXError error) {
                                  DeliverOnMainThread(layer, onResult,
                                                      Result::Error(std::move(error)));
                              });
}

void Move(const Layer& layer, std::string dropboxFromPath, std::string dropboxToPath,
          ResultCallback<std::shared_ptr<DBXItem>> onResult) {
    DropboxMoveFileRequestParams parameters;
    parameters.from_path = std::move(dropboxFromPath);
    // Copied, not moved, because the error handler below still needs the target path for its
    // message.
    parameters.to_path = dropboxToPath;
    layer->MakeDropboxRequest(
        layer->Endpoints().MOVE_ENDPOINT, parameters, DeliverItem(layer, onResult), {},
        [layer, onResult, dropboxToPath](DBXError error) {
            // Just the text is replaced; the type stays, so callers can still branch on it. A
            // target "/a/b.txt" gives "Can't move file: /a/b.txt already exists".
            if (error.ErrorType() == DBXErrorType::RemotePathAlreadyExists) {
                error.SetErrorDescription("Can't move file: " + dropboxToPath + " already exists");
            }
            DeliverOnMainThread(layer, onResult, Result::Error(std::move(error)));
        });
}

}  // namespace DBXSync::Operations
