// Kept apart from the other helpers so that programs which never probe the network do not
// link (and load) the HTTP libraries.
#include <chrono>

#include "platform/net/BlockingGet.hpp"
#include "sync/util/DropboxSyncUtils.hpp"

namespace DBXSync::Utils {

bool DropboxSyncUtils::IsOnline(const std::string& probeUrl, const std::string& caFile,
                                platform::BlockingGetCancel* cancel) {
    return platform::BlockingGetOpens(probeUrl, std::chrono::milliseconds(ONLINE_PROBE_TIMEOUT_MS),
                                      caFile, cancel)
        .opened;
}

}  // namespace DBXSync::Utils
