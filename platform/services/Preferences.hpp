#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "platform/services/KeyValueFile.hpp"

namespace platform {

// The persistent preferences store: integers and texts by key, kept in memory and written
// to one file by Save. A missing file is an empty store. A file with bad lines keeps its good
// entries, and a copy of it as it was is left beside it, named with a ".corrupt-" suffix and
// the time. A file that cannot be read is never written over: the store plays on without it.
// Each of these is one warning.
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
    // Writes the store to its file atomically; a failure is logged as an error. Does nothing
    // when the file must be kept as it is.
    void Save();
    bool KeepsFileUntouched() const { return keepFile_; }

    // Sees every write (the headless trace records them).
    void SetWriteObserver(WriteObserver observer) { observer_ = std::move(observer); }

  private:
    std::filesystem::path file_;
    KeyValueFile::Entries entries_;
    bool keepFile_ = false;
    WriteObserver observer_;
};

}  // namespace platform
