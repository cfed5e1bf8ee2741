#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace store {

// Runs ringfall-store as a child process (for tests and the game's demo store): starts it with the given arguments,
// reads its URL (and with --tls its CA file) from its first lines, stops it when destroyed.
// The child also stops when the thread that started it ends.
class StoreServerProcess {
  public:
    // `binary`: another ringfall-store program than the one of this build.
    explicit StoreServerProcess(std::vector<std::string> arguments,
                                std::string binary = BinaryPath());
    ~StoreServerProcess();
    StoreServerProcess(const StoreServerProcess&) = delete;
    StoreServerProcess& operator=(const StoreServerProcess&) = delete;

    // "https://127.0.0.1:PORT" (or http without TLS), no trailing slash.
    const std::string& Url() const { return url_; }
    // The CA file of a --tls run; empty otherwise.
    const std::string& CaFile() const { return caFile_; }
    // The child's process id, for reading what it uses under /proc.
    pid_t Pid() const { return pid_; }

    // The ringfall-store binary of this build.
    static std::string BinaryPath();

  private:
    std::string ReadLine(int fd);

    pid_t pid_ = -1;
    std::string url_;
    std::string caFile_;
};

}  // namespace store
