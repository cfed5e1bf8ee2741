/*
 * Gives the three request primitives one common shape, so that tests can loop over them. Call
 * starts the chosen primitive and returns at once; its success and error callbacks both feed one
 * Handover, which the test then waits on. Success fills the text and, for transfers, the metadata,
 * while failure fills only the error.
 */
#include "PrimitiveCalls.hpp"

namespace synctest {

using DBXSync::Model::DBXError;
using DBXSync::Model::DBXFile;

const char* PrimitiveName(Primitive primitive) {
    switch (primitive) {
        case Primitive::ApiCall:
            return "API call";
        case Primitive::Download:
            return "download";
        case Primitive::Upload:
            return "upload";
    }
    return "?";
}

Handover<Reported> Call(DBXSync::DropboxSync& sync, Primitive primitive, const std::string& path,
                        const std::string& content) {
    Handover<Reported> handover;
    // Each callback below copies this function, and with it a share of the hand-over's state, so a
    // late answer still has somewhere to go after Call has returned.
    auto deliver = handover.Callback();
    auto onError = [deliver](DBXError error) { deliver(Reported{{}, {}, std::move(error)}); };
    const DBXSync::DropboxEndpoints& endpoints = sync.Endpoints();
    switch (primitive) {
        case Primitive::ApiCall:
            sync.MakeDropboxRequest(
                endpoints.METADATA_ENDPOINT, DBXSync::DropboxGetMetadataRequestParams(path),
                [deliver](std::string text) {
                    deliver(Reported{std::move(text), {}, {}});
                },
                {}, onError);
            break;
        case Primitive::Download:
            sync.MakeDropboxDownloadRequest(
                endpoints.DOWNLOAD_FILE_ENDPOINT, DBXSync::DropboxDownloadFileRequestParams(path),
                [deliver](DBXFile metadata, DBXSync::Bytes bytes) {
                    deliver(Reported{std::string(bytes.begin(), bytes.end()), metadata, {}});
                },
                {}, onError);
            break;
        case Primitive::Upload:
            sync.MakeDropboxUploadRequest(
                endpoints.UPLOAD_FILE_ENDPOINT, DBXSync::Bytes(content.begin(), content.end()),
                DBXSync::DropboxUploadFileRequestParams(path),
                [deliver](DBXFile metadata) {
                    // A missing path is delivered as empty text, not as an error.
                    deliver(Reported{metadata.path.value_or(""), metadata, {}});
                },
                {}, onError);
            break;
    }
    return handover;
}

}  // namespace synctest
