#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace DBXSync::Model {

enum class DBXErrorType : std::int32_t {
    Unknown = 0,
    NotAuthorized = 1,
    RemotePathNotFound = 2,
    LocalPathNotFound = 3,
    BadRequest = 4,
    LocalFileSystemError = 5,
    NetworkProblem = 6,
    DropboxAPIError = 7,
    ParsingError = 8,
    UserCancelled = 9,
    NotSupported = 10,
    RemotePathAlreadyExists = 11,
};

// A request that got no answer from its host: the host it was sent to and the transport's
// reason (refused, timed out, a TLS failure), for the words of a report.
struct DBXTransportFailure {
    std::string host;
    std::string reason;
};

// A failure reported by the sync client. The description is for logs and people; callers
// branch on the type only.
class DBXError {
  public:
    DBXError(std::string description, DBXErrorType type);

    const std::string& ErrorDescription() const { return _errorDescription; }
    void SetErrorDescription(std::string description) {
        _errorDescription = std::move(description);
    }
    DBXErrorType ErrorType() const { return _errorType; }
    void SetErrorType(DBXErrorType type) { _errorType = type; }
    // Set when the request never reached its host; the type stays what the failure table says.
    const std::optional<DBXTransportFailure>& TransportFailure() const { return _transportFailure; }
    void SetTransportFailure(DBXTransportFailure failure) {
        _transportFailure = std::move(failure);
    }
    // The store's answer that described the error, as JSON text: what a caller needs beyond the
    // summary, such as the offset an upload session has reached. Empty for other failures.
    const std::string& ErrorAnswer() const { return _errorAnswer; }
    void SetErrorAnswer(std::string answer) { _errorAnswer = std::move(answer); }

    // Maps the store's "error_summary" to a kind by plain, case-sensitive substring tests:
    // "not_found" first, then "to/conflict/file", else DropboxAPIError.
    static DBXErrorType DropboxAPIErrorSummaryToErrorType(std::string_view errorSummary);

  private:
    std::string _errorDescription;
    DBXErrorType _errorType;
    std::optional<DBXTransportFailure> _transportFailure;
    std::string _errorAnswer;
};

}  // namespace DBXSync::Model
