/*
 * Starts a store server process for tests and builds the requests it understands. Base supplies
 * the URL, CA file and token, and the endpoint helpers add method, headers and body; nothing is
 * sent until a request goes to Perform or to a client. The statistics and fault calls are
 * themselves requests, made through the caller's client.
 */
#include "tests/platform/net/StoreTestSupport.hpp"

#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace testsupport {

// root_ is built from folder_, and the server uses both, so the members must stay declared in that
// order; the process is then also destroyed before its folder.
Store::Store(std::vector<std::string> extraArguments) : root_(folder_.path() / "root") {
    std::filesystem::create_directory(root_);
    const auto tokenFile = folder_.path() / "token";
    // The stream closes at the end of the statement, so the token is on disk before the server
    // starts.
    std::ofstream(tokenFile) << kToken << "\n";
    std::vector<std::string> arguments = {"--root", root_.string(), "--tls", "--token-file",
                                          tokenFile.string()};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    server_ = std::make_unique<store::StoreServerProcess>(std::move(arguments));
}

// Leaves the method at its default, which Download relies on.
platform::HttpRequest Store::Base(const std::string& endpoint) const {
    platform::HttpRequest request;
    request.url = Url() + endpoint;
    request.caFile = CaFile();
    request.headers.push_back({"Authorization", std::string("Bearer ") + kToken});
    return request;
}

platform::HttpRequest Store::Rpc(const std::string& endpoint, const std::string& json) const {
    auto request = Base(endpoint);
    request.method = platform::HttpMethod::Post;
    request.headers.push_back({"Content-Type", "application/json"});
    request.body = platform::HttpBody::Owned(json);
    return request;
}

platform::HttpRequest Store::Download(const std::string& argument) const {
    auto request = Base("/2/files/download");
    request.headers.push_back({"Dropbox-API-Arg", argument});
    return request;
}

// The body is moved on as given, so borrowed memory must stay valid until the request completes.
platform::HttpRequest Store::Upload(const std::string& argument, platform::HttpBody body) const {
    auto request = Base("/2/files/upload");
    request.method = platform::HttpMethod::Post;
    request.headers.push_back({"Content-Type", "application/octet-stream"});
    request.headers.push_back({"Dropbox-API-Arg", argument});
    request.body = std::move(body);
    return request;
}

namespace {

nlohmann::json ReadStats(platform::HttpClient& client, const Store& store) {
    platform::HttpRequest request;
    request.url = store.Url() + "/stats";
    request.caFile = store.CaFile();
    return nlohmann::json::parse(Perform(client, std::move(request)).Text());
}

}  // namespace

long Store::Served(platform::HttpClient& client, const std::string& endpoint) const {
    // An endpoint missing from the statistics counts as 0.
    return ReadStats(client, *this)["requests"].value(endpoint, 0L);
}

long Store::Connections(platform::HttpClient& client) const {
    return ReadStats(client, *this)["connections"].get<long>();
}

long Store::PeakInFlight(platform::HttpClient& client) const {
    return ReadStats(client, *this)["peak_in_flight"].get<long>();
}

void Store::AddFault(platform::HttpClient& client, const std::string& rule) const {
    platform::HttpRequest request;
    request.method = platform::HttpMethod::Post;
    request.url = Url() + "/fault";
    request.caFile = CaFile();
    request.body = platform::HttpBody::Owned(rule);
    // A transport failure has no 200 status either, so a test can't go on without its fault.
    if (Perform(client, std::move(request)).status != 200) {
        throw std::runtime_error("the server refused the fault " + rule);
    }
}

platform::HttpResponse Perform(platform::HttpClient& client, platform::HttpRequest request) {
    // Shared with the callback, so the promise still exists if the wait below gives up and the
    // completion comes later.
    auto done = std::make_shared<std::promise<platform::HttpResponse>>();
    auto answer = done->get_future();
    client.Start(std::move(request),
                 [done](platform::HttpResponse response) { done->set_value(std::move(response)); });
    if (answer.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        throw std::runtime_error("the request did not complete");
    }
    return answer.get();
}

}  // namespace testsupport
