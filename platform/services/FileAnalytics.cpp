#include "platform/services/FileAnalytics.hpp"

#include <chrono>
#include <cmath>
#include <fstream>

#include "platform/core/JsonFile.hpp"
#include "platform/core/Log.hpp"

namespace platform {

FileAnalytics::FileAnalytics(std::filesystem::path file) : file_(std::move(file)) {}

FileAnalytics::~FileAnalytics() {
    Flush();
}

void FileAnalytics::CustomEvent(const std::string& name) {
    const double seconds =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // To the millisecond, as the lines have always been written.
    const Json line{{"event", name}, {"time", std::round(seconds * 1000) / 1000}};
    queued_.push_back(JsonLine(line) + "\n");
    Observe(name);
    if (queued_.size() >= kBatch) Flush();
}

void FileAnalytics::Flush() {
    if (queued_.empty()) return;
    std::ofstream out(file_, std::ios::app | std::ios::binary);
    for (const std::string& line : queued_) out << line;
    // Flushed before the check, since buffered output may fail only when it is really written.
    out.flush();
    if (!out) {
        // Kept for the next flush rather than lost, up to a bound.
        Log::Warning("analytics: cannot append to " + file_.string());
        if (queued_.size() > kMaximumQueued) {
            // Drops the oldest events and keeps the newest kMaximumQueued.
            queued_.erase(queued_.begin(), queued_.end() - kMaximumQueued);
        }
        return;
    }
    queued_.clear();
}

}  // namespace platform
