/*
 * Each method compares the log's level with its own severity first, so a suppressed message costs
 * no prefixed copy, and then hands the line to the platform log.
 */
#include "sync/requests/DropboxSyncLog.hpp"

#include <string>

#include "platform/core/Log.hpp"

namespace DBXSync {
namespace {

constexpr std::string_view PREFIX = "[DropboxSync] ";

std::string Prefixed(std::string_view message) {
    std::string line(PREFIX);
    line += message;
    return line;
}

}  // namespace

void DropboxSyncLog::Log(std::string_view message) const {
    // At the default level Warnings (1) the test 1 <= 0 fails, so the line is dropped.
    if (_level <= DropboxSyncLogLevel::Debug) platform::Log::Info(Prefixed(message));
}

void DropboxSyncLog::LogWarning(std::string_view message) const {
    if (_level <= DropboxSyncLogLevel::Warnings) platform::Log::Warning(Prefixed(message));
}

void DropboxSyncLog::LogError(std::string_view message) const {
    if (_level <= DropboxSyncLogLevel::Errors) platform::Log::Error(Prefixed(message));
}

}  // namespace DBXSync
