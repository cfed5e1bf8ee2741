#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/services/Analytics.hpp"

namespace platform {

// Analytics recorded in a file: each event becomes one JSON line
// {"event":NAME,"time":SECONDS_SINCE_1970} appended when the queue is flushed, which
// happens every kBatch events, on Flush and on destruction.
class FileAnalytics : public Analytics {
  public:
    static constexpr size_t kBatch = 32;
    // Events kept while the file cannot be written; older ones are dropped.
    static constexpr size_t kMaximumQueued = 1024;

    explicit FileAnalytics(std::filesystem::path file);
    ~FileAnalytics() override;

    void CustomEvent(const std::string& name) override;
    void Flush() override;

  private:
    std::filesystem::path file_;
    std::vector<std::string> queued_;  // lines ready to append
};

}  // namespace platform
