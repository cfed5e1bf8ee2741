/*
 * Builds the surroundings of the sync tests: a probe page that can be switched offline, and a
 * client wired to a store of its own. Each component gets its settings from Settings, then the
 * test's adjustments, then a new object in the shared scene. The counters and faults go through a
 * separate HTTP client, apart from the one under test.
 */
#include "SyncTestSupport.hpp"

#include <fstream>

namespace synctest {

ProbePage::ProbePage() {
    // The handler holds shared copies of the flag and the counter, so SetOnline takes effect at
    // the next request.
    _server.Routes().Get("/generate_204", [online = _online, probes = _probes](
                                              const httplib::Request&, httplib::Response& res) {
        ++*probes;
        res.status = *online ? 204 : 503;
    });
    _server.Start();
}

SyncClient::SyncClient(std::vector<std::string> storeArguments,
                       std::function<void(DBXSync::DropboxSyncSettings&)> adjust)
    : store(std::move(storeArguments)), _adjust(std::move(adjust)) {
    sync = AddClient(_adjust);
}

DBXSync::DropboxSyncSettings SyncClient::Settings() const {
    DBXSync::DropboxSyncSettings settings;
    settings.apiUrl = store.Url();
    settings.contentUrl = store.Url();
    settings.caFile = store.CaFile();
    settings.probeUrl = probe.Url();
    return settings;
}

DBXSync::DropboxSync* SyncClient::AddClient(
    std::function<void(DBXSync::DropboxSyncSettings&)> adjust,
    DBXSync::DropboxSync::TokenSource tokenSource) {
    DBXSync::DropboxSyncSettings settings = Settings();
    if (adjust) adjust(settings);
    platform::GameObject* object = scene.CreateObject("DropboxSync");
    return object->AddComponent<DBXSync::DropboxSync>(std::move(settings), std::move(tokenSource));
}

void SyncClient::WriteRemoteFile(const std::string& path, const std::string& content) const {
    // relative_path drops the leading slash. Joining an absolute path such as "/a.txt" would
    // replace the store's root instead of adding to it.
    const std::filesystem::path file = store.Root() / std::filesystem::path(path).relative_path();
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

long SyncClient::Served(const std::string& endpoint) const {
    return store.Served(*_control, endpoint);
}

long SyncClient::Connections() const {
    return store.Connections(*_control);
}

long SyncClient::PeakInFlight() const {
    return store.PeakInFlight(*_control);
}

void SyncClient::AddFault(const std::string& rule) const {
    store.AddFault(*_control, rule);
}

void SyncClient::ClearFaults() const {
    platform::HttpRequest request;
    request.method = platform::HttpMethod::Post;
    request.url = store.Url() + "/fault/clear";
    request.caFile = store.CaFile();
    // Anything but 200 throws, so leftover faults cannot quietly disturb the rest of a test.
    if (testsupport::Perform(*_control, std::move(request)).status != 200) {
        throw std::runtime_error("the store did not clear its faults");
    }
}

}  // namespace synctest
