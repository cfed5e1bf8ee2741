// Syncs a folder of 1,000 and one of 10,000 empty files with `ringfall-sync sync`, each from a
// fresh ringfall-store over loopback HTTPS, and compares the time per file: a request's cost at
// the store must not grow with the number of entries its folder holds. Prints the store's peak
// resident memory over each whole run (VmHWM) and its processor time, read from /proc: the
// store's own cost a file, which the machine's load moves less than the time. Exits 1 when the
// larger folder takes more than 10 % more time a file or the store's peak reaches 64 MiB.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CommandLineRuns.hpp"
#include "tests/platform/net/StoreTestSupport.hpp"
#include "tools/store-server/StoreServerProcess.hpp"

namespace {

namespace fs = std::filesystem;
using benchnet::LoadAverage;
using benchnet::Quoted;

constexpr double kSlowerLimit = 1.10;
constexpr double kPeakLimitMiB = 64;

// A line "Name:   value kB" of /proc/PID/status, in MiB.
double StatusMiB(pid_t pid, const std::string& name) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(name + ":")) return std::stod(line.substr(name.size() + 1)) / 1024;
    }
    return 0;
}

// User and system time of the process so far, in seconds.
double ProcessorSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i >= 14) ticks += std::stod(field);
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Run {
    double perFileMs;
    double peakMiB;
    double storeSeconds;
};

Run Sync(int files) {
    const platform::TemporaryFolder scratch;
    const fs::path folder = scratch.path() / "root" / "Many";
    fs::create_directories(folder);
    for (int i = 0; i < files; ++i) {
        std::ofstream(folder / ("file" + std::to_string(100000 + i) + ".txt"));
    }
    store::StoreServerProcess server({"--root", (scratch.path() / "root").string(), "--tls"});
    std::string command = std::string(RINGFALL_SYNC_PROGRAM) + " sync /many";
    for (const char* option : {"--api-url", "--content-url"}) {
        command += std::string(" ") + option + " " + Quoted(server.Url());
    }
    command += " --ca-file " + Quoted(server.CaFile()) + " --data-dir " +
               Quoted((scratch.path() / "data").string()) + " >/dev/null";
    const double seconds = benchnet::TimedShell(command);
    return {seconds * 1000 / files, StatusMiB(server.Pid(), "VmHWM"),
            ProcessorSeconds(server.Pid())};
}

}  // namespace

int main() {
    ::setenv("RINGFALL_DROPBOX_TOKEN", testsupport::kToken, 1);
    const platform::TemporaryFolder config;
    ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    std::printf(
        "ringfall-sync sync of a folder of empty files from a fresh ringfall-store over "
        "loopback HTTPS;\n%ld cores, load average %s (a machine shared with other "
        "builds)\n",
        sysconf(_SC_NPROCESSORS_ONLN), LoadAverage().c_str());
    const Run small = Sync(1000);
    const Run large = Sync(10000);
    for (const auto& [files, run] : {std::pair{1000, small}, std::pair{10000, large}}) {
        std::printf(
            "%6d files: %.2f ms a file; store peak %.1f MiB, %.1f s of processor time "
            "(%.2f ms a file)\n",
            files, run.perFileMs, run.peakMiB, run.storeSeconds, run.storeSeconds * 1000 / files);
    }
    const double slower = large.perFileMs / small.perFileMs;
    const bool even = slower <= kSlowerLimit;
    const bool lean = std::max(small.peakMiB, large.peakMiB) < kPeakLimitMiB;
    std::printf(
        "10,000 against 1,000: %.2f times the time a file (%s); store peak %s 64 MiB; "
        "load average after %s\n",
        slower, even ? "ok" : "MORE THAN 1.10", lean ? "under" : "NOT UNDER",
        LoadAverage().c_str());
    return even && lean ? 0 : 1;
}
