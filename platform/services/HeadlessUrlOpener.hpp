#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/services/UrlOpener.hpp"

namespace platform {

// Opens nothing: keeps each link and shows it to the observer (the trace's "open_url").
class HeadlessUrlOpener final : public UrlOpener {
  public:
    using Observer = std::function<void(const std::string& url)>;

    explicit HeadlessUrlOpener(Observer observer = nullptr) : observer_(std::move(observer)) {}

    const std::vector<std::string>& Opened() const { return opened_; }

  protected:
    bool Launch(const std::string& url) override;

  private:
    Observer observer_;
    std::vector<std::string> opened_;
};

}  // namespace platform
