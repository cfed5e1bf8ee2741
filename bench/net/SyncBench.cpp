// A folder sync of 1,000 files of 2 KB (`ringfall-sync sync`) and a listing of 50,000 entries
// (`ringfall-sync ls`) against the curl tool fetching the same files, or the same pages, one
// after another in one process over one connection (a --config of requests apart by `next`),
// alternating against one ringfall-store over loopback HTTPS. ringfall-sync probes before each
// request, as it must; its probe is the store's own /ping, so that the store's /stats sees
// every connection of a run, which is printed. The store counts distinct client ports over its
// life, so for a program that opens hundreds the figure is a lower bound: ports come round
// again. Goals: the sync at most 2.0 times curl's time with at most 4 connections, the listing
// at most 1.5 times curl's; exits 1 when one is missed.
//
// Usage: bench_net_sync [OTHER_RINGFALL_SYNC]. Another build's program (an older one, say) is
// timed in the same rounds, for comparison only.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "CommandLineRuns.hpp"
#include "tests/platform/net/StoreTestSupport.hpp"

namespace {

namespace fs = std::filesystem;
using benchnet::LoadAverage;
using benchnet::Median;

constexpr int kFiles = 1000;
constexpr std::size_t kFileBytes = 2048;
constexpr int kEntries = 50000;
constexpr int kRounds = 5;
constexpr double kSyncGoal = 2.0;
constexpr int kSyncConnectionsGoal = 4;
constexpr double kListingGoal = 1.5;

// Runs a program to its end with its standard output thrown away; its time in seconds.
double Spawn(std::vector<std::string> arguments) {
    return benchnet::Measure(std::move(arguments)).seconds;
}

// A text as a double-quoted value of a curl config file.
std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// Writes a curl config of one request per entry of `requests`, each a list of option lines,
// apart by `next` so that each carries only its own headers; `common` goes into every one.
void WriteCurlConfig(const fs::path& path, const std::vector<std::string>& common,
                     const std::vector<std::vector<std::string>>& requests) {
    std::ofstream out(path);
    for (std::size_t i = 0; i < requests.size(); ++i) {
        if (i != 0) out << "next\n";
        for (const auto& line : common) out << line << '\n';
        for (const auto& line : requests[i]) out << line << '\n';
    }
}

class Bench {
  public:
    explicit Bench(std::vector<std::string> programs) : programs_(std::move(programs)) {
        fs::create_directories(store_.Root() / "many");
        for (int i = 0; i < kFiles; ++i) {
            std::ofstream out(store_.Root() / "many" / FileName(i), std::ios::binary);
            out << std::string(kFileBytes, static_cast<char>('a' + i % 26));
        }
        fs::create_directories(store_.Root() / "big");
        for (int i = 0; i < kEntries; ++i) std::ofstream(store_.Root() / "big" / FileName(i));
        ::setenv("RINGFALL_DROPBOX_TOKEN", testsupport::kToken, 1);
        ::setenv("XDG_CONFIG_HOME", scratch_.path().c_str(), 1);
        for (int i = 0; i < kFiles; ++i) {
            downloads_.push_back({"header = " + Quoted("Dropbox-API-Arg: {\"path\": \"/many/" +
                                                      FileName(i) + "\"}"),
                                 "output = " + Quoted(FileName(i)),
                                 "url = " + Quoted(store_.Url() + "/2/files/download")});
        }
    }

    // Each round times curl, then each program; the median of each and the most connections
    // one of its runs opened.
    struct Figures {
        std::vector<double> seconds;
        std::vector<long> connections;
    };

    // Each sync, curl's too, writes into a folder of its own in `dataRoot`, and all of them
    // are removed at the end: on a file system without a journal, a file made within seconds
    // of a removal is flushed only after a search past every inode just freed, so a run right
    // after the removal of the one before would pay for it.
    std::vector<Figures> Sync(const fs::path& dataRoot) {
        std::vector<fs::path> folders;
        const auto fresh = [&] {
            folders.push_back(dataRoot / ("bench-net-sync-" + std::to_string(::getpid()) + "-" +
                                          std::to_string(folders.size())));
            return folders.back();
        };
        auto figures = Rounds(
            [&] { return CurlInto(fresh(), downloads_); },
            [&](const std::string& program) { return Ours(program, fresh(), {"sync", "/many"}); });
        for (const fs::path& folder : folders) fs::remove_all(folder);
        return figures;
    }

    std::vector<Figures> Listing() {
        return Rounds(
            [&] {
                // The store keeps a bounded number of listings: the cursors of a listing made
                // just now are still good.
                WriteListingConfig();
                return std::vector<std::string>{"curl", "--config", listingConfig_.string()};
            },
            [&](const std::string& program) {
                return Ours(program, scratch_.path() / "data", {"ls", "/big"});
            });
    }

    const std::vector<std::string>& Programs() const { return programs_; }

  private:
    static std::string FileName(int i) {
        char name[32];
        std::snprintf(name, sizeof name, "file%05d.bin", i);
        return name;
    }

    // curl's command line for `requests`, writing its files into the new folder `folder`.
    std::vector<std::string> CurlInto(const fs::path& folder,
                                      const std::vector<std::vector<std::string>>& requests) {
        fs::create_directories(folder);
        std::vector<std::string> common = CurlCommon();
        common.push_back("output-dir = " + Quoted(folder.string()));
        WriteCurlConfig(curlConfig_, common, requests);
        return {"curl", "--config", curlConfig_.string()};
    }

    std::vector<std::string> CurlCommon() const {
        return {"silent",
                "show-error",
                "fail",
                "cacert = " + Quoted(store_.CaFile()),
                "header = " + Quoted(std::string("Authorization: Bearer ") + testsupport::kToken)};
    }

    std::vector<std::string> Ours(const std::string& program, const fs::path& data,
                                  std::vector<std::string> command) {
        std::vector<std::string> arguments = {program};
        arguments.insert(arguments.end(), command.begin(), command.end());
        for (const std::string& option :
             {"--api-url=" + store_.Url(), "--content-url=" + store_.Url(),
              "--ca-file=" + store_.CaFile(), "--probe-url=" + store_.Url() + "/ping",
              "--data-dir=" + data.string()}) {
            arguments.push_back(option);
        }
        return arguments;
    }

    nlohmann::json Page(const std::string& endpoint, const std::string& body) {
        const auto response = testsupport::Perform(control_, store_.Rpc(endpoint, body));
        if (!response.Succeeded()) {
            std::fprintf(stderr, "%s failed: %d\n", endpoint.c_str(), response.status);
            std::exit(2);
        }
        return nlohmann::json::parse(response.Text());
    }

    // curl asks for the same pages as ringfall-sync ls: the first, then each continuation with
    // the cursor of a walk through the listing made just before.
    void WriteListingConfig() {
        const std::string first = R"({"path": "/big"})";
        std::vector<std::string> bodies = {first};
        nlohmann::json page = Page("/2/files/list_folder", first);
        while (page["has_more"].get<bool>()) {
            bodies.push_back(nlohmann::json({{"cursor", page["cursor"]}}).dump());
            page = Page("/2/files/list_folder/continue", bodies.back());
        }
        std::vector<std::vector<std::string>> requests;
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            const std::string endpoint =
                i == 0 ? "/2/files/list_folder" : "/2/files/list_folder/continue";
            requests.push_back({"header = \"Content-Type: application/json\"",
                                "data-binary = " + Quoted(bodies[i]), "output = \"/dev/null\"",
                                "url = " + Quoted(store_.Url() + endpoint)});
        }
        WriteCurlConfig(listingConfig_, CurlCommon(), requests);
    }

    template <class CurlRun, class OurRun>
    std::vector<Figures> Rounds(CurlRun curl, OurRun ours) {
        std::vector<Figures> figures(programs_.size() + 1);
        const auto timed = [&](Figures& into, std::vector<std::string> arguments) {
            const long before = store_.Connections(control_);
            into.seconds.push_back(Spawn(std::move(arguments)));
            into.connections.push_back(store_.Connections(control_) - before);
        };
        Spawn(curl());  // warm-up: the page cache, the store's caches
        for (int round = 0; round < kRounds; ++round) {
            timed(figures[0], curl());
            for (std::size_t i = 0; i < programs_.size(); ++i) {
                timed(figures[i + 1], ours(programs_[i]));
            }
        }
        return figures;
    }

    testsupport::Store store_;
    platform::TemporaryFolder scratch_;
    platform::HttpClient control_;
    std::vector<std::string> programs_;
    std::vector<std::vector<std::string>> downloads_;
    fs::path curlConfig_ = scratch_.path() / "downloads.curl";
    fs::path listingConfig_ = scratch_.path() / "listing.curl";
};

// Prints one line per program; true when the first (this build's) keeps to the goals.
bool Report(const char* what, const std::vector<std::string>& programs,
            const std::vector<Bench::Figures>& figures, double goal, int connectionsGoal) {
    const double curl = Median(figures[0].seconds);
    std::printf("%s\n  %-44s %7.3f s, connections %ld\n", what, "curl, one connection:", curl,
                *std::max_element(figures[0].connections.begin(), figures[0].connections.end()));
    bool ok = true;
    for (std::size_t i = 0; i < programs.size(); ++i) {
        const auto& run = figures[i + 1];
        const double ratio = Median(run.seconds) / curl;
        const long connections = *std::max_element(run.connections.begin(), run.connections.end());
        const bool met = ratio <= goal && (connectionsGoal == 0 || connections <= connectionsGoal);
        if (i == 0) ok = met;
        std::printf("  %-44s %7.3f s, connections %ld, %.2f times curl (%s)\n",
                    (programs[i] + ":").c_str(), Median(run.seconds), connections, ratio,
                    met ? "ok" : "GOAL MISSED");
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> programs = {RINGFALL_SYNC_PROGRAM};
    for (int i = 1; i < argc; ++i) programs.push_back(argv[i]);
    std::printf("ringfall-sync against curl over loopback HTTPS, median of %d rounds, alternating; "
                "%ld cores, load average %s (the machine may be shared with other work)\n",
                kRounds, sysconf(_SC_NPROCESSORS_ONLN), LoadAverage().c_str());
    Bench bench(programs);
    char sync[160];
    std::snprintf(sync, sizeof sync,
                  "sync of %d files of %zu bytes, cache in the temp folder (goal: %.1f times curl, "
                  "%d connections):",
                  kFiles, kFileBytes, kSyncGoal, kSyncConnectionsGoal);
    const bool syncOk = Report(sync, programs, bench.Sync(fs::temp_directory_path()), kSyncGoal,
                               kSyncConnectionsGoal);
    // Each copy is flushed to the disk before its record is written; in memory that costs next
    // to nothing, which shows what the requests themselves take.
    if (fs::is_directory("/dev/shm")) {
        std::snprintf(sync, sizeof sync,
                      "the same sync with the cache in memory (/dev/shm), for comparison:");
        Report(sync, programs, bench.Sync("/dev/shm"), kSyncGoal, kSyncConnectionsGoal);
    }
    char listing[128];
    std::snprintf(listing, sizeof listing, "listing of %d entries (goal: %.1f times curl):",
                  kEntries, kListingGoal);
    const bool listingOk = Report(listing, programs, bench.Listing(), kListingGoal, 0);
    std::printf("load average at the end %s\n", LoadAverage().c_str());
    return syncOk && listingOk ? 0 : 1;
}
