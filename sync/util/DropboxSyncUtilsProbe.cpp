// Kept apart from the other helpers so that programs which never probe the network do not
// link (and load) the HTTP libraries.
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/core/Log.hpp"
#include "platform/net/BlockingGet.hpp"
#include "sync/util/DropboxSyncUtils.hpp"

namespace DBXSync::Utils {
namespace {

struct ProbeSetting {
    std::mutex mutex;
    std::string url{DropboxSyncUtils::DEFAULT_ONLINE_PROBE_URL};
    std::string caFile;
};

ProbeSetting& Probe() {
    static ProbeSetting setting;
    return setting;
}

}  // namespace

bool DropboxSyncUtils::IsOnline() {
    std::string url, caFile;
    {
        ProbeSetting& setting = Probe();
        std::lock_guard lock(setting.mutex);
        url = setting.url;
        caFile = setting.caFile;
    }
    return platform::BlockingGetOpens(url, std::chrono::milliseconds(ONLINE_PROBE_TIMEOUT_MS),
                                      caFile);
}

void DropboxSyncUtils::IsOnlineAsync(std::function<void(bool)> onResult) {
    std::thread([onResult = std::move(onResult)] {
        const bool online = IsOnline();
        try {
            onResult(online);
        } catch (const std::exception& e) {
            platform::Log::Exception(std::string("[DropboxSync] online probe handler: ") +
                                     e.what());
        }
    }).detach();
}

std::string DropboxSyncUtils::OnlineProbeUrl() {
    ProbeSetting& setting = Probe();
    std::lock_guard lock(setting.mutex);
    return setting.url;
}

void DropboxSyncUtils::SetOnlineProbeUrl(std::string url, std::string caFile) {
    ProbeSetting& setting = Probe();
    std::lock_guard lock(setting.mutex);
    setting.url = std::move(url);
    setting.caFile = std::move(caFile);
}

}  // namespace DBXSync::Utils
