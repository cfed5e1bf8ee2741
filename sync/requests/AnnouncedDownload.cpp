#include "sync/requests/AnnouncedDownload.hpp"

#include <string>

#include "sync/requests/DropboxRequestLayer.hpp"

namespace DBXSync {

using Model::DBXError;
using Model::DBXErrorType;

bool AnnouncedDownload::Read(const platform::HttpResponse& head) {
    if (!_read) {
        _read = true;
        const std::string result = head.Header("Dropbox-API-Result").value_or("");
        _log.Log(result);
        _metadata = DropboxRequestLayer::ReadMetadataOrReport(
            result, "The download's Dropbox-API-Result header",
            [this](DBXError error) { _refusal = std::move(error); });
    }
    return _metadata.has_value();
}

bool AnnouncedDownload::Admit(std::size_t size) {
    if (!_metadata) return false;
    _received += static_cast<std::int64_t>(size);
    if (_received <= _metadata->filesize) return true;
    _refusal = DBXError("The download goes on past the " + std::to_string(_metadata->filesize) +
                            " bytes that its Dropbox-API-Result header announces",
                        DBXErrorType::ParsingError);
    return false;
}

}  // namespace DBXSync
