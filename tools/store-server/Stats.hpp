#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace store {

// What the server has served: requests per endpoint, the client connections seen and the
// most requests it was handling at one moment.
class Stats {
  public:
    // Counts one request for the life of the returned guard.
    class InFlight {
      public:
        explicit InFlight(Stats& stats) : stats_(stats) {}
        ~InFlight();
        InFlight(const InFlight&) = delete;
        InFlight& operator=(const InFlight&) = delete;

      private:
        Stats& stats_;
    };

    [[nodiscard]] InFlight Begin(const std::string& endpoint, const std::string& peerAddress,
                                 int peerPort);
    nlohmann::ordered_json ToJson();

  private:
    std::mutex mutex_;
    std::map<std::string, long> requests_;
    std::set<std::pair<std::string, int>> connections_;
    long inFlight_ = 0;
    long peakInFlight_ = 0;
};

}  // namespace store
