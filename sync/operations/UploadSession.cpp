#include "sync/operations/UploadSession.hpp"

#include <algorithm>

#include "sync/operations/UploadFileSource.hpp"
#include "sync/requests/JsonAnswer.hpp"

namespace DBXSync::Operations {
namespace {

using Model::DBXError;
using Model::DBXErrorType;
using Model::DBXFile;
using Result = DropboxRequestResult<std::shared_ptr<DBXFile>>;

// The offset that an incorrect_offset answer says the session has reached; none for any
// other error.
std::optional<std::uint64_t> CorrectOffset(const DBXError& error) {
    if (!error.ErrorDescription().starts_with("incorrect_offset/")) return std::nullopt;
    try {
        const std::optional<JsonValue> inner = ReadJsonObject(error.ErrorAnswer()).Find("error");
        const auto object = inner ? inner->TryGet<JsonObject>() : std::nullopt;
        const auto offset = object ? object->Find("correct_offset") : std::nullopt;
        if (!offset) return std::nullopt;
        const std::optional<std::int64_t> value =
            offset->Is<std::int32_t>() ? std::optional<std::int64_t>(offset->Get<std::int32_t>())
                                       : offset->TryGet<std::int64_t>();
        if (!value || *value < 0) return std::nullopt;
        return static_cast<std::uint64_t>(*value);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// One upload session, from its start to its finish; one call of it is in flight at a time, and
// each call's completion sends the next.
class SessionUpload : public std::enable_shared_from_this<SessionUpload> {
  public:
    SessionUpload(Layer layer, std::string dropboxPath, platform::HttpBody file,
                  const UploadSessionSettings& settings,
                  ResultCallback<std::shared_ptr<DBXFile>> onResult, ProgressCallback onProgress)
        : _layer(std::move(layer)),
          _dropboxPath(std::move(dropboxPath)),
          _file(std::move(file)),
          _settings(settings),
          _onResult(std::move(onResult)),
          _onProgress(OnMainThread(_layer, std::move(onProgress))) {}

    void Start() {
        _layer->MakeDropboxContentUploadRequest(
            _layer->Endpoints().UPLOAD_SESSION_START_ENDPOINT, platform::HttpBody(),
            JSON::ToJson(JsonObject{{"close", false}}),
            [self = shared_from_this()](std::string response) {
                try {
                    self->_sessionId = RequiredString(ReadJsonObject(response), "session_id");
                } catch (const std::exception& e) {
                    self->Fail(DBXError(
                        std::string("The upload session's start is unreadable: ") + e.what(),
                        DBXErrorType::ParsingError));
                    return;
                }
                self->Append();
            },
            {},
            [self = shared_from_this()](DBXError error) {
                if (!self->Retry(error, &SessionUpload::Start)) self->Fail(std::move(error));
            });
    }

  private:
    JsonObject Cursor() const {
        return JsonObject{{"session_id", _sessionId},
                          {"offset", static_cast<std::int64_t>(_offset)}};
    }

    void Append() {
        const std::uint64_t total = _file.Size();
        if (_offset == total) {
            Finish();
            return;
        }
        const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(
            std::max<std::uint64_t>(_settings.chunkBytes, 1), total - _offset));
        ProgressCallback progress;
        if (_onProgress) {
            // A chunk sent again starts from its beginning; the bar never goes back.
            progress = [onProgress = _onProgress, reported = _reported, base = _offset, length,
                        total](double fraction) {
                const double done =
                    std::min(0.99, (static_cast<double>(base) + fraction * length) / total);
                if (done <= *reported) return;
                *reported = done;
                onProgress(done);
            };
        }
        _layer->MakeDropboxContentUploadRequest(
            _layer->Endpoints().UPLOAD_SESSION_APPEND_ENDPOINT, _file.Slice(_offset, length),
            JSON::ToJson(JsonObject{{"cursor", Cursor()}, {"close", _offset + length == total}}),
            [self = shared_from_this(), length](std::string) {
                self->_offset += length;
                self->_failures = 0;
                self->Append();
            },
            std::move(progress),
            [self = shared_from_this()](DBXError error) {
                if (const std::optional<std::uint64_t> reached = CorrectOffset(error);
                    reached && *reached <= self->_file.Size() &&
                    ++self->_failures < self->_settings.maxAttempts) {
                    self->_layer->Log().LogWarning("The store has " + std::to_string(*reached) +
                                                   " bytes of the upload of " + self->_dropboxPath +
                                                   "; going on from there");
                    self->_offset = *reached;
                    self->Append();
                    return;
                }
                if (!self->Retry(error, &SessionUpload::Append)) self->Fail(std::move(error));
            });
    }

    void Finish() {
        JsonObject commit{{"path", _dropboxPath}, {"mode", "overwrite"}};
        _layer->MakeDropboxUploadRequest(
            _layer->Endpoints().UPLOAD_SESSION_FINISH_ENDPOINT, platform::HttpBody(),
            JSON::ToJson(JsonObject{{"cursor", Cursor()}, {"commit", commit}}),
            [self = shared_from_this()](DBXFile metadata) {
                if (metadata.filesize != static_cast<std::int64_t>(self->_file.Size())) {
                    self->Fail(DBXError("The store holds " + std::to_string(metadata.filesize) +
                                            " bytes of " + self->_dropboxPath + " where " +
                                            std::to_string(self->_file.Size()) + " were sent",
                                        DBXErrorType::DropboxAPIError));
                    return;
                }
                if (self->_onProgress) self->_onProgress(1.0);
                DeliverOnMainThread(self->_layer, self->_onResult,
                                    Result(std::make_shared<DBXFile>(std::move(metadata))));
            },
            {}, [self = shared_from_this()](DBXError error) { self->Fail(std::move(error)); });
    }

    // Sends `step` again after a request that got no answer, while attempts are left; false when
    // the failure is to be reported.
    bool Retry(const DBXError& error, void (SessionUpload::*step)()) {
        if (!error.TransportFailure() || error.ErrorType() == DBXErrorType::UserCancelled ||
            ++_failures >= _settings.maxAttempts) {
            return false;
        }
        _layer->Log().LogWarning("The upload of " + _dropboxPath + " broke off at byte " +
                                 std::to_string(_offset) + " (" + error.ErrorDescription() +
                                 "); sending again");
        (this->*step)();
        return true;
    }

    void Fail(DBXError error) {
        DeliverOnMainThread(_layer, _onResult, Result::Error(std::move(error)));
    }

    const Layer _layer;
    const std::string _dropboxPath;
    // Each append sends a slice of it, read as it is sent.
    const platform::HttpBody _file;
    const UploadSessionSettings _settings;
    const ResultCallback<std::shared_ptr<DBXFile>> _onResult;
    const ProgressCallback _onProgress;
    // The largest fraction reported; progress runs on the HTTP thread only.
    const std::shared_ptr<double> _reported = std::make_shared<double>(0.0);
    std::string _sessionId;
    std::uint64_t _offset = 0;
    std::int32_t _failures = 0;
};

}  // namespace

void UploadFileInSession(const Layer& layer, std::string dropboxPath,
                         const std::filesystem::path& localFilePath,
                         const UploadSessionSettings& settings,
                         ResultCallback<std::shared_ptr<DBXFile>> onResult,
                         ProgressCallback onProgress) {
    platform::HttpBody file;
    if (std::optional<DBXError> problem = OpenUploadFile(localFilePath, file)) {
        onResult(Result::Error(std::move(*problem)));
        return;
    }
    std::make_shared<SessionUpload>(layer, std::move(dropboxPath), std::move(file), settings,
                                    std::move(onResult), std::move(onProgress))
        ->Start();
}

}  // namespace DBXSync::Operations
