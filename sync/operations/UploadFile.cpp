#include "sync/operations/RemoteOperations.hpp"
#include "sync/operations/UploadFileSource.hpp"

namespace DBXSync::Operations {
namespace {

using Model::DBXError;
using Model::DBXFile;
using Result = DropboxRequestResult<std::shared_ptr<DBXFile>>;

void Send(const Layer& layer, std::string dropboxPath, platform::HttpBody body,
          ResultCallback<std::shared_ptr<DBXFile>> onResult, ProgressCallback onProgress) {
    layer->MakeDropboxUploadRequest(
        layer->Endpoints().UPLOAD_FILE_ENDPOINT, std::move(body),
        JSON::ToJson(DropboxUploadFileRequestParams(std::move(dropboxPath))),
        [layer, onResult](DBXFile metadata) {
            DeliverOnMainThread(layer, onResult,
                                Result(std::make_shared<DBXFile>(std::move(metadata))));
        },
        OnMainThread(layer, std::move(onProgress)),
        [layer, onResult](DBXError error) {
            DeliverOnMainThread(layer, onResult, Result::Error(std::move(error)));
        });
}

}  // namespace

void UploadFile(const Layer& layer, std::string dropboxPath,
                const std::filesystem::path& localFilePath,
                ResultCallback<std::shared_ptr<DBXFile>> onResult, ProgressCallback onProgress) {
    platform::HttpBody body;
    if (std::optional<DBXError> problem = OpenUploadFile(localFilePath, body)) {
        onResult(Result::Error(std::move(*problem)));
        return;
    }
    Send(layer, std::move(dropboxPath), std::move(body), std::move(onResult),
         std::move(onProgress));
}

void UploadFile(const Layer& layer, std::string dropboxPath, Bytes bytes,
                ResultCallback<std::shared_ptr<DBXFile>> onResult, ProgressCallback onProgress) {
    Send(layer, std::move(dropboxPath), platform::HttpBody::Owned(std::move(bytes)),
         std::move(onResult), std::move(onProgress));
}

}  // namespace DBXSync::Operations
