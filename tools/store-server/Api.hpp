#pragma once

#include <httplib.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/store-server/Arguments.hpp"
#include "tools/store-server/Faults.hpp"
#include "tools/store-server/Stats.hpp"
#include "tools/store-server/StopSignal.hpp"
#include "tools/store-server/Store.hpp"

namespace store {

// The HTTP face of the store: the RPC and content endpoints, /ping, and the control
// endpoints /stats, /fault and /fault/clear.
class Api {
  public:
    // Without a token every bearer token is accepted.
    Api(Store& store, Faults& faults, Stats& stats, StopSignal& stop,
        std::optional<std::string> token);
    void Install(httplib::Server& server);

  private:
    using Handler = std::function<void(const std::optional<Fault>& fault)>;
    using Rpc = std::function<Json(const Json& arguments)>;

    // Counts the request, applies a fault, runs the handler and turns its errors into answers.
    void Serve(const httplib::Request& request, httplib::Response& response,
               const Handler& handler);
    void AddRpc(httplib::Server& server, const std::string& endpoint, std::vector<ArgField> fields,
                Rpc rpc);
    void CheckAuthorization(const httplib::Request& request) const;
    void Upload(const httplib::Request& request, httplib::Response& response,
                const httplib::ContentReader& reader);
    void Download(const httplib::Request& request, httplib::Response& response,
                  const std::optional<Fault>& fault);

    Store& store_;
    Faults& faults_;
    Stats& stats_;
    StopSignal& stop_;
    std::optional<std::string> token_;
};

}  // namespace store
