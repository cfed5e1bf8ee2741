#pragma once

#include <cstdint>
#include <string_view>

namespace DBXSync {

enum class DropboxSyncLogLevel : std::int32_t { Debug = 0, Warnings = 1, Errors = 2 };

// The sync client's log: lines carry the "[DropboxSync] " prefix and only those at or above
// the fixed level are printed. Safe on any thread.
class DropboxSyncLog {
  public:
    static constexpr DropboxSyncLogLevel LOG_LEVEL = DropboxSyncLogLevel::Warnings;

    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
};

}  // namespace DBXSync
