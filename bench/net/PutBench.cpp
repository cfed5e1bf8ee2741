// Uploads 1 GiB with `ringfall-sync put`, which takes an upload session above 150 MiB, and
// 150 MiB, the most one upload call may carry, with the curl command-line tool streaming it in
// one call; alternating against the same ringfall-store over loopback HTTPS in one run. Compares
// the median rates (bytes a second), the best ones too, since the long runs feel a shared
// machine's load the most, and prints the put's peak resident memory (from /usr/bin/time),
// which must stay under 48 MiB. Exits 1 when a goal is missed. The store's folder and the files
// sent live in memory (/dev/shm) where there is one: what is timed is the sending, not the
// disk's writeback of the store's copies, which a 1 GiB upload meets and one of 150 MiB does
// not.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CommandLineRuns.hpp"
#include "tests/platform/net/StoreTestSupport.hpp"

namespace {

namespace fs = std::filesystem;
using benchnet::LoadAverage;
using benchnet::Measure;
using benchnet::Median;
using benchnet::WritePattern;

constexpr std::uint64_t kMiB = 1024 * 1024;
constexpr std::uint64_t kSessionBytes = 1024 * kMiB;
constexpr std::uint64_t kSingleBytes = 150 * kMiB;
constexpr int kRounds = 9;
constexpr double kTarget = 0.90;
constexpr double kPeakLimitMiB = 48;

}  // namespace

int main() {
    const bool inMemory = std::filesystem::is_directory("/dev/shm");
    if (inMemory) ::setenv("TMPDIR", "/dev/shm", 1);
    testsupport::Store store;
    const platform::TemporaryFolder scratch;
    const fs::path big = scratch.path() / "big.bin";
    const fs::path single = scratch.path() / "single.bin";
    WritePattern(big, kSessionBytes);
    WritePattern(single, kSingleBytes);
    ::setenv("RINGFALL_DROPBOX_TOKEN", testsupport::kToken, 1);
    ::setenv("XDG_CONFIG_HOME", scratch.path().c_str(), 1);
    const std::vector<std::string> put = {
        RINGFALL_SYNC_PROGRAM, "put",          big.string(),    "/big.bin",
        "--api-url",           store.Url(),    "--content-url", store.Url(),
        "--ca-file",           store.CaFile(), "--data-dir",    (scratch.path() / "data").string()};
    // -T streams the file as it sends it, as put does; -X POST keeps the upload's method.
    const std::vector<std::string> curl = {
        "curl",
        "-sS",
        "-f",
        "--cacert",
        store.CaFile(),
        "-X",
        "POST",
        "-T",
        single.string(),
        "-H",
        std::string("Authorization: Bearer ") + testsupport::kToken,
        "-H",
        "Content-Type: application/octet-stream",
        "-H",
        R"(Dropbox-API-Arg: {"path": "/single.bin", "mode": "overwrite"})",
        store.Url() + "/2/files/upload"};

    std::printf(
        "put of %llu MiB in an upload session against curl's single upload of %llu MiB,\n"
        "over loopback HTTPS, median of %d rounds, alternating, the store's folder %s; %ld "
        "cores, load average %s\n(the machine is shared with other builds: rates move with its "
        "load)\n",
        static_cast<unsigned long long>(kSessionBytes / kMiB),
        static_cast<unsigned long long>(kSingleBytes / kMiB), kRounds,
        inMemory ? "in memory" : "in the temp folder", sysconf(_SC_NPROCESSORS_ONLN), LoadAverage().c_str());
    Measure(curl);  // warm-up: page cache, connections, the store's folders
    Measure(put);
    std::vector<double> ours;
    std::vector<double> theirs;
    double peak = 0;
    for (int round = 0; round < kRounds; ++round) {
        theirs.push_back(static_cast<double>(kSingleBytes) / Measure(curl).seconds);
        const benchnet::MeasuredRun timed = Measure(put);
        ours.push_back(static_cast<double>(kSessionBytes) / timed.seconds);
        peak = std::max(peak, timed.peakMiB);
    }
    const double ratio = Median(ours) / Median(theirs);
    const bool fast = ratio >= kTarget;
    const bool small = peak < kPeakLimitMiB;
    const double best = *std::max_element(ours.begin(), ours.end());
    const double bestTheirs = *std::max_element(theirs.begin(), theirs.end());
    std::printf(
        "median: put %.0f MiB/s, curl %.0f MiB/s, ratio %5.1f %% (%s)\n"
        "best:   put %.0f MiB/s, curl %.0f MiB/s, ratio %5.1f %%\n"
        "put's peak %.1f MiB (%s); load average after %s\n",
        Median(ours) / kMiB, Median(theirs) / kMiB, ratio * 100, fast ? "ok" : "BELOW 90 %",
        best / kMiB, bestTheirs / kMiB, best / bestTheirs * 100, peak, small ? "ok" : "OVER 48 MiB",
        LoadAverage().c_str());
    return fast && small ? 0 : 1;
}
