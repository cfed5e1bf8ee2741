#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "platform/services/KeyValueFile.hpp"

namespace platform {

// The persistent preferences store: integers and texts by key, kept in memory and written
// to one file by Save. A missing file is an empty store; a corrupt one is logged as a
// warning and treated as empty.
class Preferences {
  public:
    using WriteObserver = std::function<void(const std::string& key, const std::string& value)>;

    explicit Preferences(std::filesystem::path file);

    // The store the game uses; the program installs it at start-up.
    static Preferences& Main();
    static void SetMain(Preferences* preferences);

    int GetInt(const std::string& key, int defaultValue = 0) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetInt(const std::string& key, int value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    // Writes the store to its file atomically; a failure is logged as an error.
    void Save();

    // Sees every write (the headless trace records them).
    void SetWriteObserver(WriteObserver observer) { observer_ = std::move(observer); }

  private:
    std::filesystem::path file_;
    KeyValueFile::Entries entries_;
    WriteObserver observer_;
};

}  // namespace platform
