// Downloads and uploads a 64 MiB file over loopback HTTPS with platform::HttpClient and with
// the curl command-line tool, alternating against the same ringfall-store in one run, and
// compares the median throughputs (the best round of each is shown too). Like for like: both
// download into a file in the same folder and both upload by streaming the same file (curl -T).
// Prints how much our transfers raised the process's peak memory, which must not follow the
// file's size. Exits 1 when the client is below 90 % of curl.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/net/HttpClient.hpp"
#include "CommandLineRuns.hpp"
#include "tests/platform/net/StoreTestSupport.hpp"

extern char** environ;

namespace {

using benchnet::Median;
using benchnet::WritePattern;

using Clock = std::chrono::steady_clock;

constexpr std::size_t kFileBytes = 64u * 1024 * 1024;
constexpr int kRounds = 9;
constexpr double kTarget = 0.90;
constexpr const char* kDownloadArg = R"({"path": "/big.bin"})";
constexpr const char* kUploadArg = R"({"path": "/uploaded.bin", "mode": "overwrite"})";

double Seconds(const std::function<bool()>& run) {
    const auto start = Clock::now();
    if (!run()) {
        std::fprintf(stderr, "a transfer failed\n");
        std::exit(2);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool RunCurl(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    std::string name = "curl";
    argv.push_back(name.data());
    for (auto& argument : const_cast<std::vector<std::string>&>(arguments)) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "curl", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The process's peak resident memory so far, in MiB.
double PeakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;
}



double Best(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

struct Contest {
    const char* name;
    std::function<bool()> ours;
    std::function<bool()> curl;
    std::function<void()> afterOurs = [] {};  // untimed clean-up after each of our rounds
};

bool Report(const Contest& contest) {
    std::vector<double> ours;
    std::vector<double> curl;
    contest.ours();  // warm-up: page cache, the server's hash cache
    contest.afterOurs();
    contest.curl();
    for (int round = 0; round < kRounds; ++round) {
        curl.push_back(Seconds(contest.curl));
        ours.push_back(Seconds(contest.ours));
        contest.afterOurs();
    }
    const double mib = static_cast<double>(kFileBytes) / (1024 * 1024);
    const double ratio = Median(curl) / Median(ours);
    std::printf(
        "%-8s median: HttpClient %6.1f MiB/s, curl %6.1f MiB/s, ratio %5.1f %% (%s);"
        "  best: %6.1f vs %6.1f MiB/s\n",
        contest.name, mib / Median(ours), mib / Median(curl), ratio * 100,
        ratio >= kTarget ? "ok" : "BELOW 90 %", mib / Best(ours), mib / Best(curl));
    return ratio >= kTarget;
}

}  // namespace

int main() {
    testsupport::Store store;
    WritePattern(store.Root() / "big.bin", kFileBytes);
    const platform::TemporaryFolder scratch;
    const std::string source = (scratch.path() / "source.bin").string();
    WritePattern(source, kFileBytes);
    const std::string ourCopy = (scratch.path() / "ours.bin").string();
    const std::string curlCopy = (scratch.path() / "curl.bin").string();

    const std::string bearer = std::string("Authorization: Bearer ") + testsupport::kToken;
    const std::vector<std::string> common = {"-sS", "-f", "--cacert", store.CaFile(), "-H", bearer};
    auto curlWith = [&](std::vector<std::string> extra) {
        auto arguments = common;
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return [arguments] { return RunCurl(arguments); };
    };

    // Each transfer starts a new client, as each curl run starts a new process: both pay
    // for the TLS handshake. A download is done when the file holds the bytes.
    const Contest download = {
        "download",
        [&] {
            const int fd = ::open(ourCopy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0) return false;
            std::size_t written = 0;
            auto request = store.Download(kDownloadArg);
            request.onBody = [fd, &written](const std::uint8_t* data, std::size_t size) {
                const bool whole = ::write(fd, data, size) == static_cast<ssize_t>(size);
                written += whole ? size : 0;
                return whole;
            };
            platform::HttpClient client;
            const bool ok = testsupport::Perform(client, std::move(request)).Succeeded();
            return ::close(fd) == 0 && ok && written == kFileBytes;
        },
        curlWith({"-H", std::string("Dropbox-API-Arg: ") + kDownloadArg, "-o", curlCopy,
                  store.Url() + "/2/files/download"}),
    };
    const Contest upload = {
        "upload",
        [&] {
            platform::HttpClient client;
            return testsupport::Perform(client,
                                        store.Upload(kUploadArg, platform::HttpBody::File(source)))
                .Succeeded();
        },
        curlWith({"-X", "POST", "-H", "Content-Type: application/octet-stream", "-H",
                  std::string("Dropbox-API-Arg: ") + kUploadArg, "-T", source, "-o", "/dev/null",
                  store.Url() + "/2/files/upload"}),
    };
    std::printf("64 MiB over loopback HTTPS, median of %d rounds each, alternating; %ld cores\n",
                kRounds, sysconf(_SC_NPROCESSORS_ONLN));
    const double peakBefore = PeakMiB();
    const bool downloadOk = Report(download);
    const bool uploadOk = Report(upload);
    std::printf("peak memory: %.1f MiB before the transfers, %.1f MiB after (file %zu MiB)\n",
                peakBefore, PeakMiB(), kFileBytes / (1024 * 1024));
    return downloadOk && uploadOk ? 0 : 1;
}
