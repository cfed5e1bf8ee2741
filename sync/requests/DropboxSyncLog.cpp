#include "sync/requests/DropboxSyncLog.hpp"

#include "platform/core/Log.hpp"

namespace DBXSync {

using platform::LogCategory;

void DropboxSyncLog::Log(std::string_view message) const {
    if (_level <= DropboxSyncLogLevel::Debug) platform::Log::Info(LogCategory::Sync, message);
}

void DropboxSyncLog::LogWarning(std::string_view message) const {
    if (_level <= DropboxSyncLogLevel::Warnings) platform::Log::Warning(LogCategory::Sync, message);
}

void DropboxSyncLog::LogError(std::string_view message) const {
    if (_level <= DropboxSyncLogLevel::Errors) platform::Log::Error(LogCategory::Sync, message);
}

}  // namespace DBXSync
