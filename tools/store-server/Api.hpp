#pragma once

#include <httplib.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/store-server/Arguments.hpp"
#include "tools/store-server/Faults.hpp"
#include "tools/store-server/Stats.hpp"
#include "tools/store-server/StopSignal.hpp"
#include "tools/store-server/Store.hpp"
#include "tools/store-server/UploadSessions.hpp"

namespace store {

// The HTTP face of the store: the RPC and content endpoints, /ping, and the control
// endpoints /stats, /fault and /fault/clear.
class Api {
  public:
    // The bytes one upload call may carry, as the store's public documentation sets it.
    static constexpr std::uint64_t kUploadLimit = 150u * 1024 * 1024;

    // Without a token every bearer token is accepted. A call's body may hold at most
    // `uploadLimit` bytes.
    Api(Store& store, UploadSessions& sessions, Faults& faults, Stats& stats, StopSignal& stop,
        std::optional<std::string> token, std::uint64_t uploadLimit = kUploadLimit);
    void Install(httplib::Server& server);

  private:
    using Handler = std::function<void(const std::optional<Fault>& fault)>;
    using Rpc = std::function<Json(const Json& arguments)>;
    using ContentHandler = void (Api::*)(const httplib::Request&, httplib::Response&,
                                         const httplib::ContentReader&);

    // Counts the request, applies a fault, runs the handler and turns its errors into answers.
    // `reader` reads the body of a POST; `body` is the body once the handler has read it.
    void Serve(const httplib::Request& request, httplib::Response& response,
               const httplib::ContentReader* reader, const Handler& handler,
               const std::string& body = {});
    void AddRpc(httplib::Server& server, const std::string& endpoint, std::vector<ArgField> fields,
                Rpc rpc);
    void AddContent(httplib::Server& server, const std::string& endpoint, ContentHandler handler);
    void CheckAuthorization(const httplib::Request& request) const;
    // The checks of a content upload call: headers, token, type and the body's length.
    Json UploadArguments(const httplib::Request& request, const std::vector<ArgField>& fields);
    void Upload(const httplib::Request& request, httplib::Response& response,
                const httplib::ContentReader& reader);
    void Download(const httplib::Request& request, httplib::Response& response,
                  const std::optional<Fault>& fault, const std::string& body);
    void StartSession(const httplib::Request& request, httplib::Response& response,
                      const httplib::ContentReader& reader);
    void AppendToSession(const httplib::Request& request, httplib::Response& response,
                         const httplib::ContentReader& reader);
    void FinishSession(const httplib::Request& request, httplib::Response& response,
                       const httplib::ContentReader& reader);

    Store& store_;
    UploadSessions& sessions_;
    Faults& faults_;
    Stats& stats_;
    StopSignal& stop_;
    std::optional<std::string> token_;
    std::uint64_t uploadLimit_;
};

}  // namespace store
