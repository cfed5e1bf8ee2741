#pragma once

#include <filesystem>
#include <optional>

#include "sync/requests/DropboxSyncSettings.hpp"
#include "tools/store-server/StoreServerProcess.hpp"

// The demo promotions of one run: ringfall-store, the program beside the game's, serving a
// copy of the demo content on a free loopback port over HTTPS with a demo token made for the
// run, and the remote settings that hand the game that token. The store stops with this
// object, and with the game's process when it ends in any other way.
class DemoStore {
  public:
    // `content`: the folder of the demo catalogue and its videos.
    explicit DemoStore(const std::filesystem::path& content);
    ~DemoStore();
    DemoStore(const DemoStore&) = delete;
    DemoStore& operator=(const DemoStore&) = delete;

    // Where the game's sync client finds the store.
    const DBXSync::DropboxSyncSettings& SyncSettings() const { return sync_; }
    // Remote settings carrying the token and a promotion at every chance.
    std::filesystem::path RemoteSettingsFile() const { return folder_ / "remote-settings.json"; }
    // The run's own credential store, so that the demo token never replaces the player's.
    std::filesystem::path CredentialsFile() const { return folder_ / "credentials"; }

  private:
    std::filesystem::path folder_;
    std::optional<store::StoreServerProcess> server_;
    DBXSync::DropboxSyncSettings sync_;
};
