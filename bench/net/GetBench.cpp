// Fetches a 256 MiB file with `ringfall-sync get -o` and with the curl command-line tool,
// alternating against the same ringfall-store over loopback HTTPS in one run, and compares the
// median times: once with an empty cache (the download), once with the copy already cached and
// the output elsewhere (the check and the copy out). Prints each run's peak resident memory,
// which must stay under 32 MiB whatever the size. Exits 1 when a goal is missed.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "CommandLineRuns.hpp"
#include "tests/platform/net/StoreTestSupport.hpp"

namespace {

using benchnet::Measure;
using benchnet::Median;
using benchnet::WritePattern;

namespace fs = std::filesystem;

constexpr std::size_t kFileBytes = 256u * 1024 * 1024;
constexpr int kRounds = 5;
constexpr double kTarget = 0.90;
constexpr double kPeakLimitMiB = 32;


}  // namespace

int main() {
    testsupport::Store store;
    WritePattern(store.Root() / "big.bin", kFileBytes);
    const platform::TemporaryFolder scratch;
    const std::string output = (scratch.path() / "out.bin").string();
    const std::string data = (scratch.path() / "data").string();
    ::setenv("RINGFALL_DROPBOX_TOKEN", testsupport::kToken, 1);
    ::setenv("XDG_CONFIG_HOME", scratch.path().c_str(), 1);
    const std::vector<std::string> get = {RINGFALL_SYNC_PROGRAM, "get",        "/big.bin",
                                          "-o",                  output,       "--api-url",
                                          store.Url(),           "--content-url", store.Url(),
                                          "--ca-file",           store.CaFile(), "--data-dir",
                                          data};
    const std::vector<std::string> curl = {
        "curl", "-sS", "-f", "--cacert", store.CaFile(), "-H",
        std::string("Authorization: Bearer ") + testsupport::kToken, "-H",
        R"(Dropbox-API-Arg: {"path": "/big.bin"})", "-o", output, store.Url() + "/2/files/download"};

    std::printf("get of %zu MiB over loopback HTTPS against curl, median of %d rounds, "
                "alternating; %ld cores\n",
                kFileBytes >> 20, kRounds, sysconf(_SC_NPROCESSORS_ONLN));
    Measure(curl);  // warm-up: page cache, the server's hash cache
    bool ok = true;
    for (const bool cached : {false, true}) {
        std::vector<double> ours;
        std::vector<double> theirs;
        double peak = 0;
        if (cached) Measure(get);
        for (int round = 0; round < kRounds; ++round) {
            if (!cached) fs::remove_all(data);
            theirs.push_back(Measure(curl).seconds);
            fs::remove(output);
            const benchnet::MeasuredRun run = Measure(get);
            ours.push_back(run.seconds);
            peak = std::max(peak, run.peakMiB);
        }
        const double ratio = Median(theirs) / Median(ours);
        const bool fast = ratio >= kTarget;
        const bool small = peak < kPeakLimitMiB;
        ok = ok && fast && small;
        std::printf("%-28s ringfall-sync %.3f s, curl %.3f s, ratio %5.1f %% (%s); peak %.1f MiB (%s)\n",
                    cached ? "cached, -o elsewhere:" : "empty cache:", Median(ours), Median(theirs),
                    ratio * 100, fast ? "ok" : "BELOW 90 %", peak, small ? "ok" : "OVER 32 MiB");
    }
    return ok ? 0 : 1;
}
