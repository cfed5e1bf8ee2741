#pragma once

#include <memory>
#include <optional>
#include <string>

namespace platform {

// Secrets kept by the desktop's Secret Service (GNOME Keyring, KWallet) through libsecret, in
// its default collection. Every secret carries the name of the store it belongs to, so that
// separate data folders keep separate secrets. Failures throw std::runtime_error without the
// secret in their text.
class Keyring {
  public:
    // The service of the session when one answers on the session bus; none otherwise.
    static std::unique_ptr<Keyring> Connect(std::string storeName);

    std::optional<std::string> Get(const std::string& key) const;
    void Set(const std::string& key, const std::string& value);
    void Remove(const std::string& key);

  private:
    explicit Keyring(std::string storeName) : storeName_(std::move(storeName)) {}

    std::string storeName_;
};

}  // namespace platform
