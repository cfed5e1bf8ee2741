/*
 * Creates one folder with a single request and reports the new folder record, or an error, through
 * the layer's main-thread queue.
 */
#include <exception>

#include "sync/operations/RemoteOperations.hpp"
#include "sync/util/DropboxSyncUtils.hpp"

namespace DBXSync::Operations {

using Model::DBXError;
using Model::DBXErrorType;
using Model::DBXFolder;

void CreateFolder(const Layer& layer, std::string dropboxFolderPath,
                  ResultCallback<std::shared_ptr<DBXFolder>> onResult) {
    using Result = DropboxRequestResult<std::shared_ptr<DBXFolder>>;
    DropboxCreateFolderRequestParams parameters;
    parameters.path = Utils::DropboxSyncUtils::NormalizePath(dropboxFolderPath);
    layer->MakeDropboxRequest(
        layer->Endpoints().CREATE_FOLDER_ENDPOINT, parameters,
        [layer, onResult](std::string response) {
            // Declared outside the try block, which covers just the reading of the answer. The
            // success delivery stays outside it, so a failure there isn't mistaken for a parsing
            // error and reported a second time.
            std::shared_ptr<DBXFolder> folder;
            try {
                folder = std::make_shared<DBXFolder>(
                    DBXFolder::FromDropboxDictionary(MetadataOfAnswer(response)));
            } catch (const std::exception& e) {
                DeliverOnMainThread(layer, onResult,
                                    Result::Error(DBXError(e.what(), DBXErrorType::ParsingError)));
                return;
            }
            DeliverOnMainThread(layer, onResult, Result(std::move(folder)));
        },
        {},
        [layer, onResult](DBXError error) {
            // The clash is recognized by its text, so callers can test the type instead. A
            // description with "path/conflict/file" doesn't match and keeps the type it arrived
            // with.
            if (error.ErrorDescription().find("path/conflict/folder") != std::string::npos) {
                error.SetErrorType(DBXErrorType::RemotePathAlreadyExists);
            }
            DeliverOnMainThread(layer, onResult, Result::Error(std::move(error)));
        });
}

}  // namespace DBXSync::Operations
