// Downloads and uploads a 64 MiB file over loopback HTTPS with platform::HttpClient and with
// the curl command-line tool, alternating against the same ringfall-store in one run, and
// compares the median throughputs (the best round of each is shown too). Exits 1 when the client is
// below 80 % of curl.
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/net/HttpClient.hpp"
#include "tests/platform/net/StoreTestSupport.hpp"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kFileBytes = 64u * 1024 * 1024;
constexpr int kRounds = 9;
constexpr double kTarget = 0.80;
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

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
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
        ratio >= kTarget ? "ok" : "BELOW 80 %", mib / Best(ours), mib / Best(curl));
    return ratio >= kTarget;
}

}  // namespace

int main() {
    testsupport::Store store;
    std::string bytes(kFileBytes, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 2654435761u) >> 24);
    std::ofstream(store.Root() / "big.bin", std::ios::binary) << bytes;
    const testsupport::TempDir scratch;
    const std::string source = (scratch.Path() / "source.bin").string();
    std::ofstream(source, std::ios::binary) << bytes;

    const std::string bearer = std::string("Authorization: Bearer ") + testsupport::kToken;
    const std::vector<std::string> common = {"-sS", "-f", "--cacert", store.CaFile(), "-H", bearer};
    auto curlWith = [&](std::vector<std::string> extra) {
        auto arguments = common;
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return [arguments] { return RunCurl(arguments); };
    };

    // Each transfer starts a new client, as each curl run starts a new process: both pay
    // for the TLS handshake. A download is done when the caller holds the bytes; releasing
    // them is the caller's later business and falls outside the timing.
    platform::HttpResponse downloaded;
    const Contest download = {
        "download",
        [&] {
            platform::HttpClient client;
            downloaded = testsupport::Perform(client, store.Download(kDownloadArg));
            return downloaded.Succeeded() && downloaded.body.size() == kFileBytes;
        },
        curlWith({"-H", std::string("Dropbox-API-Arg: ") + kDownloadArg, "-o", "/dev/null",
                  store.Url() + "/2/files/download"}),
        [&] { downloaded = {}; },
    };
    const Contest upload = {
        "upload",
        [&] {
            platform::HttpClient client;
            return testsupport::Perform(
                       client, store.Upload(kUploadArg, platform::HttpBody::Borrowed(bytes.data(),
                                                                                     bytes.size())))
                .Succeeded();
        },
        curlWith({"-X", "POST", "-H", "Content-Type: application/octet-stream", "-H",
                  std::string("Dropbox-API-Arg: ") + kUploadArg, "--data-binary", "@" + source,
                  "-o", "/dev/null", store.Url() + "/2/files/upload"}),
    };
    std::printf("64 MiB over loopback HTTPS, median of %d rounds each, alternating\n", kRounds);
    const bool downloadOk = Report(download);
    const bool uploadOk = Report(upload);
    return downloadOk && uploadOk ? 0 : 1;
}
