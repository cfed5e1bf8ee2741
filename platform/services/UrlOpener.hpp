#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {

// Opens links outside the game: store links ("market://details?id=" and an Android application
// identifier) and web pages (http, https). Links often come from remote content, so anything
// else, or a store link whose identifier is not a valid Android application identifier, is
// refused with a warning and never reaches a back-end. Main thread only.
class UrlOpener {
  public:
    static constexpr std::string_view kStoreLinkPrefix = "market://details?id=";

    virtual ~UrlOpener() = default;

    // False when refused or when the back-end could not open it.
    bool Open(const std::string& url);

    // The program's opener: the headless one, without an observer, until the program sets one.
    static UrlOpener& Current();
    static void SetCurrent(std::unique_ptr<UrlOpener> opener);

  protected:
    // Gets only links that passed the checks.
    virtual bool Launch(const std::string& url) = 0;
};

// Letters, digits and underscores in two or more dot-separated segments, each starting with a
// letter ("com.example.game").
bool IsAndroidApplicationId(std::string_view id);

}  // namespace platform
