#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/services/UrlOpener.hpp"

namespace platform {

// Opens links with the desktop's opener program, xdg-open by default (which hands them on to
// the desktop portal inside a sandbox). The program is started directly, never through a
// shell, with the link as its one last argument. A store link opens as the store's web page
// for that application.
class DesktopUrlOpener final : public UrlOpener {
  public:
    // `command`: the program, found on PATH, and any arguments that go before the link.
    explicit DesktopUrlOpener(std::vector<std::string> command = {"xdg-open"});
    ~DesktopUrlOpener() override;
    DesktopUrlOpener(const DesktopUrlOpener&) = delete;
    DesktopUrlOpener& operator=(const DesktopUrlOpener&) = delete;

    // "https://play.google.com/store/apps/details?id=" and the identifier, for a store link;
    // other links unchanged.
    static std::string DesktopLink(std::string_view url);

  protected:
    bool Launch(const std::string& url) override;

  private:
    // Collects the openers that have exited, without waiting for the others.
    void ReapFinished();

    std::vector<std::string> command_;
    std::vector<pid_t> children_;
};

}  // namespace platform
