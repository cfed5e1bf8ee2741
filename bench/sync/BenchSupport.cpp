/*
 * Supplies benchmarks with input files and runs outside programs for them. Data files are
 * generated once per size, then served from a map for the rest of the process, in one scratch
 * folder that output paths share. A failed write, start or exit surfaces as std::runtime_error.
 */
#include "BenchSupport.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <random>
#include <stdexcept>

#include "platform/core/TemporaryFolder.hpp"

extern char** environ;

namespace sync_bench {
namespace {

const platform::TemporaryFolder& Scratch() {
    static const platform::TemporaryFolder folder;
    return folder;
}

// Seeding with the size makes the content repeatable: equal sizes give equal bytes in each run.
void Fill(const std::filesystem::path& path, std::uint64_t size) {
    std::ofstream out(path, std::ios::binary);
    std::mt19937_64 random(size);
    std::vector<std::uint64_t> chunk(1 << 17);  // 1 MiB
    for (std::uint64_t written = 0; written < size;) {
        for (auto& word : chunk) word = random();
        // Cuts the last chunk to what is left: for 1.5 MiB the second pass writes 524288 bytes.
        const std::uint64_t take = std::min<std::uint64_t>(size - written, chunk.size() * 8);
        out.write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(take));
        written += take;
    }
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

const std::filesystem::path& DataFile(std::uint64_t size) {
    static std::map<std::uint64_t, std::filesystem::path> files;
    auto found = files.find(size);
    if (found == files.end()) {
        const auto path = Scratch().path() / ("data-" + std::to_string(size));
        Fill(path, size);
        // Recorded only once Fill has returned, so a throw leaves no entry behind. Map nodes never
        // move, so references handed out earlier survive later insertions.
        found = files.emplace(size, path).first;
    }
    return found->second;
}

std::string ScratchPath(const std::string& name) {
    return (Scratch().path() / name).string();
}

void RunProgram(const std::vector<std::string>& args, const std::string& input) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // Looks the name up in PATH and returns an error number, zero meaning started.
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + args[0]);
    int status = 0;
    // Death by a signal counts as failure too, since WIFEXITED is then false.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(args[0] + " failed");
    }
}

}  // namespace sync_bench
