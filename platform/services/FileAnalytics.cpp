/*
 * Appends events to a file as one JSON object per line. CustomEvent formats and queues a line, and
 * Flush writes the queue once kBatch lines are waiting, on request or at destruction. A failed
 * write leaves the queue in place for another try.
 */
#include "platform/services/FileAnalytics.hpp"

#include <chrono>
#include <cstdio>
#include <fstream>

#include "platform/core/Log.hpp"

namespace platform {

std::string JsonQuoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", c);
                    out += escape;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

FileAnalytics::FileAnalytics(std::filesystem::path file) : file_(std::move(file)) {}

FileAnalytics::~FileAnalytics() {
    Flush();
}

void FileAnalytics::CustomEvent(const std::string& name) {
    const double seconds =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    char time[32];
    // Seconds since the Unix epoch, to the millisecond.
    std::snprintf(time, sizeof time, "%.3f", seconds);
    queued_.push_back("{\"event\":" + JsonQuoted(name) + ",\"time\":" + time + "}\n");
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
