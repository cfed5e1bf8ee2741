/*
 * Starts the child with its stdout on a pipe and blocks in the constructor until the child has
 * reported its address. A failed start ends the child before the exception leaves, so a finished
 * object has a running server's URL and a pid for the destructor to signal and reap.
 */
#include "tools/store-server/StoreServerProcess.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace store {
namespace {

constexpr int kStartTimeoutMs = 20000;
constexpr const char* kListening = "listening on ";

}  // namespace

std::string StoreServerProcess::BinaryPath() {
    return RINGFALL_STORE_BINARY;
}

StoreServerProcess::StoreServerProcess(std::vector<std::string> arguments, std::string binary) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (auto& argument : arguments) argv.push_back(argument.data());
    // execv needs the closing null; the other pointers borrow from the two by-value parameters,
    // which outlive the fork.
    argv.push_back(nullptr);

    int output[2];
    // Close-on-exec drops both pipe ends in the child at exec; the dup2 copy on stdout does not
    // inherit the flag and stays open.
    if (pipe2(output, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("cannot start ringfall-store");
    if (pid_ == 0) {
        // Only async-signal-safe calls between fork and exec.
        dup2(output[1], STDOUT_FILENO);
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(1);  // the parent ended before the death signal was set
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    // With the parent's write end closed, a child that dies gives end-of-file in ReadLine at once
    // instead of a wait for the timeout.
    close(output[1]);
    try {
        const std::string first = ReadLine(output[0]);
        if (!first.starts_with(kListening)) {
            throw std::runtime_error("ringfall-store said \"" + first + "\"");
        }
        url_ = first.substr(std::string(kListening).size());
        if (std::find(arguments.begin(), arguments.end(), "--tls") != arguments.end()) {
            caFile_ = ReadLine(output[0]);
        }
    } catch (...) {
        // The destructor does not run when a constructor throws, so the child is killed and reaped
        // here.
        close(output[0]);
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        throw;
    }
    close(output[0]);
}

StoreServerProcess::~StoreServerProcess() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

// Reads byte by byte so that nothing after the newline is consumed and the next call starts at the
// next line. Each call gets its own 20 seconds.
std::string StoreServerProcess::ReadLine(int fd) {
    std::string line;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            throw std::runtime_error("ringfall-store did not report its address in time");
        }
        char c = 0;
        if (read(fd, &c, 1) != 1)
            throw std::runtime_error("ringfall-store ended before it listened");
        if (c == '\n') return line;
        line += c;
    }
}

}  // namespace store
