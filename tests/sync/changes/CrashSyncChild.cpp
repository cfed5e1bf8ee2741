// Syncs one folder of a store again and again until it is killed, or once with "once"; the
// crash test's child. Arguments: API URL, CA file, probe URL, data folder, token, remote
// folder, and "once" or nothing. A single sync exits with 0 when it succeeded.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/core/Scene.hpp"
#include "platform/services/DataFolder.hpp"
#include "sync/requests/DropboxSync.hpp"

int main(int argc, char** argv) {
    if (argc != 7 && argc != 8) {
        std::fprintf(stderr, "usage: %s API_URL CA_FILE PROBE_URL DATA_DIR TOKEN FOLDER [once]\n",
                     argv[0]);
        return 1;
    }
    platform::SetDataFolder(argv[4]);
    DBXSync::DropboxSyncSettings settings;
    settings.apiUrl = argv[1];
    settings.contentUrl = argv[1];
    settings.caFile = argv[2];
    settings.probeUrl = argv[3];
    const std::string token = argv[5];
    const std::string folder = argv[6];
    platform::Scene scene;
    auto* sync = scene.CreateObject("DropboxSync")
                     ->AddComponent<DBXSync::DropboxSync>(
                         settings, [token] { return std::optional<std::string>(token); });
    const bool once = argc == 8 && std::string(argv[7]) == "once";
    for (;;) {
        std::atomic<bool> done{false};
        std::atomic<bool> failed{false};
        sync->SyncFolderFromDropbox(
            folder, [&done] { done = true; }, {},
            [&](DBXSync::Model::DBXError) {
                failed = true;
                done = true;
            });
        while (!done) {
            scene.Frame(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (once) return failed ? 1 : 0;
    }
}
