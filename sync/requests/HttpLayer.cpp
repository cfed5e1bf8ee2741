/*
 * Shares one client through a weak reference, so it ends with its last holder and the next call
 * makes a new one.
 */
#include "sync/requests/HttpLayer.hpp"

#include <mutex>

namespace DBXSync {
namespace {

constexpr long CONNECTIONS_PER_HOST = 20;

}  // namespace

std::shared_ptr<platform::HttpClient> AcquireHttpLayer() {
    static std::mutex mutex;
    static std::weak_ptr<platform::HttpClient> current;
    // Held across check and creation, so that two first callers can't each make a client.
    std::lock_guard lock(mutex);
    std::shared_ptr<platform::HttpClient> layer = current.lock();
    if (!layer) {
        layer = std::make_shared<platform::HttpClient>(
            platform::HttpClientOptions{.maxConnectionsPerHost = CONNECTIONS_PER_HOST});
        current = layer;
    }
    return layer;
}

}  // namespace DBXSync
