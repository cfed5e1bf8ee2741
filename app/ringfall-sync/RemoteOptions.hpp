#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/ringfall-sync/Command.hpp"
#include "sync/requests/DropboxSyncSettings.hpp"

namespace ringfall_sync {

// How a remote command reaches the store.
struct RemoteInvocation {
    DBXSync::DropboxSyncSettings settings;
    std::string token;
    std::optional<std::filesystem::path> dataDir;
    bool verbose = false;
};

// The global options the remote commands use, for the commands' help.
extern const std::string_view REMOTE_OPTIONS_HELP;

// Completes the global options with the access token. The token comes from --token-file or
// RINGFALL_DROPBOX_TOKEN, never from an argument, which every user of the machine could read;
// a token file that others than its owner may read is refused, as ssh refuses such keys.
// On an error it reports and sets `exitCode`.
std::optional<RemoteInvocation> MakeRemoteInvocation(std::string_view command,
                                                     const GlobalOptions& options, Streams& streams,
                                                     int& exitCode);

}  // namespace ringfall_sync
