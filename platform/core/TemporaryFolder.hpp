#pragma once

#include <filesystem>

namespace platform {

// A fresh folder of the system's temporary folder, owner-only, removed with its contents
// when this goes: a run's scratch data, a test's files.
class TemporaryFolder {
  public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace platform
