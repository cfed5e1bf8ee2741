#include "sync/requests/RequestFailure.hpp"

#include <exception>
#include <string>

#include "platform/net/Url.hpp"
#include "sync/requests/DropboxSyncLog.hpp"
#include "sync/requests/JsonAnswer.hpp"

namespace DBXSync {
namespace {

using Model::DBXError;
using Model::DBXErrorType;

std::string StatusMessage(int status) {
    return "The remote server returned an error: (" + std::to_string(status) + ").";
}

// An answer with an error status: its JSON "error_summary" is the description, else the
// status itself is reported as unreadable.
DBXError ErrorStatus(DropboxRequestKind kind, const platform::HttpResponse& response,
                     const DropboxSyncLog& log) {
    const std::string_view body = response.Text();
    if (kind == DropboxRequestKind::Upload) log.LogWarning(body);
    try {
        std::string summary = RequiredString(ReadJsonObject(body), "error_summary");
        const DBXErrorType type = kind == DropboxRequestKind::Upload
                                      ? DBXErrorType::DropboxAPIError
                                      : DBXError::DropboxAPIErrorSummaryToErrorType(summary);
        DBXError error(std::move(summary), type);
        error.SetErrorAnswer(std::string(body));
        return error;
    } catch (const std::exception& e) {
        log.Log(std::string("error answer without a summary: ") + e.what());
    }
    const std::string message = response.error == platform::HttpError::None
                                    ? StatusMessage(response.status)
                                    : response.errorMessage;
    return DBXError(message, DBXErrorType::ParsingError);
}

DBXError UnexpectedFailure(DropboxRequestKind kind, const platform::HttpResponse& response,
                           std::string_view url) {
    if (response.errorMessage.empty()) return DBXError("Unknown error", DBXErrorType::Unknown);
    if (kind != DropboxRequestKind::ApiCall) {
        return DBXError(response.errorMessage, DBXErrorType::Unknown);
    }
    // API calls alone carry the URL, as a second line in the style of a stack trace.
    return DBXError(response.errorMessage + "\n  at MakeDropboxRequest " + std::string(url),
                    DBXErrorType::Unknown);
}

}  // namespace

DBXError CancelledError(DropboxRequestKind kind) {
    return DBXError(
        kind == DropboxRequestKind::ApiCall ? "User canceled request" : "Download was cancelled.",
        DBXErrorType::UserCancelled);
}

std::optional<DBXError> RequestFailure(DropboxRequestKind kind,
                                       const platform::HttpResponse& response, bool cancelled,
                                       std::string_view url, const DropboxSyncLog& log) {
    using platform::HttpError;
    if (cancelled || response.error == HttpError::Cancelled) return CancelledError(kind);
    if (response.Succeeded()) return std::nullopt;
    if (response.status >= 300) return ErrorStatus(kind, response, log);
    switch (response.error) {
        case HttpError::InvalidRequest:
            return DBXError(response.errorMessage, DBXErrorType::Unknown);
        case HttpError::Other:
            return UnexpectedFailure(kind, response, url);
        default: {
            // No answer to read: time-out, refused or broken connection, failed TLS, or an
            // answer cut off before its end.
            const std::string reason = response.errorMessage.empty()
                                           ? std::string(HttpErrorName(response.error))
                                           : response.errorMessage;
            DBXError error(reason, DBXErrorType::ParsingError);
            if (response.error == HttpError::TooLarge) return error;
            const std::optional<platform::UrlParts> parts = platform::ParseUrl(std::string(url));
            error.SetTransportFailure({parts ? parts->host : std::string(url), reason});
            return error;
        }
    }
}

}  // namespace DBXSync
