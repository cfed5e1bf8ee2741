#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/ringfall-sync/Command.hpp"
#include "sync/requests/DropboxSyncSettings.hpp"

namespace ringfall_sync {

// How a remote command reaches the store, and its own arguments.
struct RemoteInvocation {
    DBXSync::DropboxSyncSettings settings;
    std::string token;
    std::optional<std::filesystem::path> dataDir;
    std::set<std::string> flags;
    std::vector<std::string> operands;
};

// The options every remote command takes, for the commands' help.
extern const std::string_view REMOTE_OPTIONS_HELP;

// Reads the shared options, the command's own `flags` and exactly `operandCount` operands.
// The token comes from --token-file or RINGFALL_DROPBOX_TOKEN, never from an argument, which
// every user of the machine could read. On a usage error it reports and sets `exitCode`.
std::optional<RemoteInvocation> ParseRemoteArguments(std::string_view command,
                                                     std::span<const std::string> args,
                                                     std::span<const std::string_view> flags,
                                                     std::size_t operandCount, Streams& streams,
                                                     int& exitCode);

}  // namespace ringfall_sync
