#include "app/ringfall/DemoStore.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

// The first five characters name the sync client's cache folder: every demo run shares one.
constexpr const char* kTokenPrefix = "demo-";

// Forty random hex digits follow the prefix, so the token needs no escaping in the JSON built
// below.
std::string MakeToken() {
    std::random_device source;
    const char* const digits = "0123456789abcdef";
    std::string token = kTokenPrefix;
    for (int i = 0; i < 40; ++i) token += digits[source() % 16];
    return token;
}

// Readable by the owner only: the file holds the token.
void WritePrivate(const fs::path& file, const std::string& content) {
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot write " + file.string());
    const bool written =
        write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    close(fd);
    if (!written) throw std::runtime_error("cannot write " + file.string());
}

fs::path MakeRunFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ringfall-demo-XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a folder for the demo store");
    return pattern;
}

// Beside the game in a build tree; installed, the game is in games/ and the store in bin/.
fs::path StoreProgram() {
    const fs::path folder = fs::read_symlink("/proc/self/exe").parent_path();
    const fs::path beside = folder / "ringfall-store";
    return fs::exists(beside) ? beside : folder.parent_path() / "bin" / "ringfall-store";
}

}  // namespace

DemoStore::DemoStore(const fs::path& content) : folder_(MakeRunFolder()) {
    try {
        // A copy: the store keeps its own working files inside the folder it serves.
        const fs::path root = folder_ / "store";
        fs::create_directory(root);
        for (const fs::directory_entry& entry : fs::directory_iterator(content)) {
            if (entry.is_regular_file())
                fs::copy_file(entry.path(), root / entry.path().filename());
        }
        const std::string token = MakeToken();
        WritePrivate(folder_ / "token", token);
        WritePrivate(RemoteSettingsFile(),
                     "{\"DropboxAccessToken\": \"" + token + "\", \"WaveAdsPriority\": 1}\n");
        const fs::path program = StoreProgram();
        if (!fs::exists(program)) {
            throw std::runtime_error("--demo-store needs " + program.string());
        }
        server_.emplace(std::vector<std::string>{"--root", root.string(), "--tls", "--token-file",
                                                 (folder_ / "token").string()},
                        program.string());
        sync_.apiUrl = server_->Url();
        sync_.contentUrl = server_->Url();
        sync_.caFile = server_->CaFile();
        sync_.probeUrl = server_->Url() + "/ping";
    } catch (...) {
        server_.reset();
        fs::remove_all(folder_);
        throw;
    }
}

DemoStore::~DemoStore() {
    server_.reset();
    // The error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}
