/*
 * Starts the opener program as a child process for each link and keeps its process id until it has
 * been collected. Exited children are reaped at the next launch and at destruction, so no launch
 * blocks on an earlier one.
 */
#include "platform/services/DesktopUrlOpener.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/core/Log.hpp"

extern char** environ;

namespace platform {

DesktopUrlOpener::DesktopUrlOpener(std::vector<std::string> command)
    : command_(std::move(command)) {
    // Launch relies on this: the first element becomes argv[0] and the program to look up.
    if (command_.empty() || command_.front().empty()) {
        throw std::invalid_argument("the URL opener needs a program");
    }
}

DesktopUrlOpener::~DesktopUrlOpener() {
    ReapFinished();
}

std::string DesktopUrlOpener::DesktopLink(std::string_view url) {
    if (!url.starts_with(kStoreLinkPrefix)) return std::string(url);
    return "https://play.google.com/store/apps/details?id=" +
           std::string(url.substr(kStoreLinkPrefix.size()));
}

bool DesktopUrlOpener::Launch(const std::string& url) {
    ReapFinished();
    std::string link = DesktopLink(url);
    std::vector<std::string> arguments = command_;
    arguments.push_back(std::move(link));
    std::vector<char*> argv;
    // These pointers reach into arguments, which must stay unchanged until the spawn returns.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_t child = 0;
    // The error comes back as the return value, not in errno. Success means only that the program
    // started, not that it opened the link.
    const int code = posix_spawnp(&child, argv.front(), nullptr, nullptr, argv.data(), environ);
    if (code != 0) {
        Log::Warning("URL opener: cannot start " + command_.front() + ": " + std::strerror(code));
        return false;
    }
    children_.push_back(child);
    return true;
}

void DesktopUrlOpener::ReapFinished() {
    // With WNOHANG, 0 means still running. An exited child gives its id and a failed wait gives
    // -1; both are dropped.
    std::erase_if(children_, [](pid_t child) { return waitpid(child, nullptr, WNOHANG) != 0; });
}

}  // namespace platform
