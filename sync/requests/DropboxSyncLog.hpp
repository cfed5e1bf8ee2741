#pragma once

#include <cstdint>
#include <string_view>

namespace DBXSync {

enum class DropboxSyncLogLevel : std::int32_t { Debug = 0, Warnings = 1, Errors = 2 };

// The sync client's log: lines go to the engine log's sync area, which prints them with the
// "[DropboxSync] " prefix, and only those at or above the log's level are written. Each
// client has one, shared by its background work; safe on any thread.
class DropboxSyncLog {
  public:
    static constexpr DropboxSyncLogLevel LOG_LEVEL = DropboxSyncLogLevel::Warnings;

    explicit DropboxSyncLog(DropboxSyncLogLevel level = LOG_LEVEL) : _level(level) {}

    void Log(std::string_view message) const;
    void LogWarning(std::string_view message) const;
    void LogError(std::string_view message) const;

  private:
    DropboxSyncLogLevel _level;
};

}  // namespace DBXSync
