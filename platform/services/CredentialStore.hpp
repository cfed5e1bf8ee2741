#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/services/KeyValueFile.hpp"

namespace platform {

class Keyring;

// Protected storage for secrets such as access tokens: a file of its own, readable by the
// owner only (mode 0600), saved on every change; or the desktop's Secret Service, where people
// expect their tokens to live. Values never reach the log.
class CredentialStore {
  public:
    // Keeps the secrets in `file`.
    explicit CredentialStore(std::filesystem::path file);
    // Keeps them in the Secret Service when one runs in the session, else in `file`.
    static CredentialStore ForDesktop(std::filesystem::path file);

    CredentialStore(CredentialStore&&) noexcept;
    CredentialStore& operator=(CredentialStore&&) noexcept;
    ~CredentialStore();

    bool InSecretService() const { return keyring_ != nullptr; }

    static CredentialStore& Main();
    static void SetMain(CredentialStore* store);

    std::optional<std::string> Get(const std::string& key) const;
    void Set(const std::string& key, const std::string& value);
    void Remove(const std::string& key);

  private:
    CredentialStore(std::filesystem::path file, std::unique_ptr<Keyring> keyring);
    void Save();

    std::filesystem::path file_;
    KeyValueFile::Entries entries_;
    std::unique_ptr<Keyring> keyring_;
};

}  // namespace platform
