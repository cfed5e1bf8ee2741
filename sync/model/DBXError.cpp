/*
 * Stores an error's text and kind, and derives a kind from the store's error summary.
 */
#include "sync/model/DBXError.hpp"

namespace DBXSync::Model {

DBXError::DBXError(std::string description, DBXErrorType type)
    : _errorDescription(std::move(description)), _errorType(type) {}

DBXErrorType DBXError::DropboxAPIErrorSummaryToErrorType(std::string_view errorSummary) {
    // Tested first, so a summary holding both substrings becomes RemotePathNotFound.
    if (errorSummary.find("not_found") != std::string_view::npos) {
        return DBXErrorType::RemotePathNotFound;
    }
    if (errorSummary.find("to/conflict/file") != std::string_view::npos) {
        return DBXErrorType::RemotePathAlreadyExists;
    }
    return DBXErrorType::DropboxAPIError;
}

}  // namespace DBXSync::Model
