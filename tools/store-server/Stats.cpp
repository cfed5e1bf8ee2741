/*
 * Counts requests through a guard: Begin records one and raises the in-flight count, the guard's
 * destructor lowers it, and one mutex covers all the numbers.
 */
#include "tools/store-server/Stats.hpp"

#include <algorithm>

namespace store {

Stats::InFlight::~InFlight() {
    std::lock_guard lock(stats_.mutex_);
    --stats_.inFlight_;
}

Stats::InFlight Stats::Begin(const std::string& endpoint, const std::string& peerAddress,
                             int peerPort) {
    std::lock_guard lock(mutex_);
    ++requests_[endpoint];
    // A set, so several requests over one kept-alive connection count once.
    connections_.emplace(peerAddress, peerPort);
    peakInFlight_ = std::max(peakInFlight_, ++inFlight_);
    // InFlight cannot be copied; it is built directly in the caller's variable.
    return InFlight(*this);
}

nlohmann::ordered_json Stats::ToJson() {
    std::lock_guard lock(mutex_);
    nlohmann::ordered_json stats;
    stats["requests"] = nlohmann::ordered_json::object();
    for (const auto& [endpoint, count] : requests_) stats["requests"][endpoint] = count;
    stats["connections"] = connections_.size();
    stats["peak_in_flight"] = peakInFlight_;
    return stats;
}

}  // namespace store
