#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/services/KeyValueFile.hpp"

namespace platform {

// Protected storage for secrets such as access tokens: a file of its own, readable by the
// owner only (mode 0600), saved on every change. Values never reach the log.
class CredentialStore {
  public:
    explicit CredentialStore(std::filesystem::path file);

    static CredentialStore& Main();
    static void SetMain(CredentialStore* store);

    std::optional<std::string> Get(const std::string& key) const;
    void Set(const std::string& key, const std::string& value);
    void Remove(const std::string& key);

  private:
    void Save();

    std::filesystem::path file_;
    KeyValueFile::Entries entries_;
};

}  // namespace platform
