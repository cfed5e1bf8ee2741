#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/TemporaryFolder.hpp"
#include "platform/net/HttpClient.hpp"
#include "tools/store-server/StoreServerProcess.hpp"

namespace testsupport {

inline constexpr const char* kToken = "test-token-0123456789abcdef";

// ringfall-store over HTTPS with the run's CA, serving its own folder and accepting kToken.
class Store {
  public:
    explicit Store(std::vector<std::string> extraArguments = {});
    const std::filesystem::path& Root() const { return root_; }
    const std::string& Url() const { return server_->Url(); }
    const std::string& CaFile() const { return server_->CaFile(); }

    platform::HttpRequest Rpc(const std::string& endpoint, const std::string& json) const;
    platform::HttpRequest Download(const std::string& argument) const;
    platform::HttpRequest Upload(const std::string& argument, platform::HttpBody body) const;
    // The server's request count for an endpoint, read from /stats.
    long Served(platform::HttpClient& client, const std::string& endpoint) const;
    // The client connections that the server has served a request on, read from /stats.
    long Connections(platform::HttpClient& client) const;
    // The most requests the server has served at once, read from /stats.
    long PeakInFlight(platform::HttpClient& client) const;
    void AddFault(platform::HttpClient& client, const std::string& rule) const;

  private:
    platform::HttpRequest Base(const std::string& endpoint) const;

    platform::TemporaryFolder folder_;
    std::filesystem::path root_;
    std::unique_ptr<store::StoreServerProcess> server_;
};

// Starts the request and waits for its completion.
platform::HttpResponse Perform(platform::HttpClient& client, platform::HttpRequest request);

}  // namespace testsupport
