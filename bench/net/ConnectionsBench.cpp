// Starts 100 get_metadata calls at once through one platform::HttpClient and counts the
// connections open to the store while they run, by sampling the kernel's TCP table, and as
// the store saw them. Each answer is held back a little so that the calls overlap.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "platform/net/HttpClient.hpp"
#include "tests/platform/net/StoreTestSupport.hpp"

namespace {

constexpr int kCalls = 100;
constexpr int kLimit = 20;

int PortOf(const std::string& url) {
    return std::stoi(url.substr(url.rfind(':') + 1));
}

// ESTABLISHED client sockets whose remote end is the store's port. The table is read while
// it changes and can list a socket twice, so sockets are counted by their local address.
int OpenConnections(int port) {
    std::set<std::string> open;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state;
            fields >> slot >> local >> remote >> state;
            const int remotePort = std::stoi(remote.substr(remote.find(':') + 1), nullptr, 16);
            if (state == "01" && remotePort == port) open.insert(local);
        }
    }
    return static_cast<int>(open.size());
}

struct Outcome {
    int peakOpen = 0;
    int succeeded = 0;
    double seconds = 0;
    nlohmann::json stats;
};

Outcome Run(const std::vector<std::string>& serverArguments) {
    testsupport::Store store(serverArguments);
    std::ofstream(store.Root() / "item.txt") << "x";
    const int port = PortOf(store.Url());
    platform::HttpClient client;
    std::atomic<bool> running{true};
    std::atomic<int> peak{0};
    std::thread sampler([&] {
        while (running) {
            peak = std::max(peak.load(), OpenConnections(port));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    std::mutex mutex;
    int done = 0;
    Outcome outcome;
    std::promise<void> finished;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCalls; ++i) {
        client.Start(store.Rpc("/2/files/get_metadata", R"({"path": "/item.txt"})"),
                     [&](platform::HttpResponse response) {
                         std::lock_guard lock(mutex);
                         outcome.succeeded += response.Succeeded() ? 1 : 0;
                         if (++done == kCalls) finished.set_value();
                     });
    }
    finished.get_future().wait();
    outcome.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    running = false;
    sampler.join();
    outcome.peakOpen = peak;
    platform::HttpRequest statsRequest;
    statsRequest.url = store.Url() + "/stats";
    statsRequest.caFile = store.CaFile();
    outcome.stats =
        nlohmann::json::parse(testsupport::Perform(client, std::move(statsRequest)).Text());
    return outcome;
}

bool Report(const char* name, const Outcome& outcome) {
    const int seen = outcome.stats["connections"];
    const bool ok = outcome.succeeded == kCalls && outcome.peakOpen <= kLimit && seen <= kLimit;
    std::printf(
        "%-24s %3d/%d ok in %.3f s; open at once (TCP table) %2d, connections the store saw "
        "%2d, peak calls in flight %2d  (%s)\n",
        name, outcome.succeeded, kCalls, outcome.seconds, outcome.peakOpen, seen,
        outcome.stats["peak_in_flight"].get<int>(), ok ? "ok" : "OVER THE LIMIT");
    return ok;
}

}  // namespace

int main() {
    std::printf("%d concurrent get_metadata calls, limit %d connections per host\n", kCalls,
                kLimit);
    const bool plain = Report("answered at once", Run({}));
    const bool held =
        Report("answers held 50 ms", Run({"--fault", "delay=50:/2/files/get_metadata:*"}));
    return plain && held ? 0 : 1;
}
