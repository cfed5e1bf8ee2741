#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <mutex>
#include <optional>

#include "app/ringfall-sync/Command.hpp"

namespace ringfall_sync {

// Redraws one line on standard error when it is a terminal:
// "[#####     ]  42%  10.5 MiB of 25.0 MiB  3.2 MiB/s  0:05 left", the bytes, rate and time
// left once the total is known. Elsewhere it draws nothing. Safe to call from any thread.
class ProgressBar {
  public:
    // The bytes done at a fraction of the whole work.
    using BytesAt = std::function<std::int64_t(double fraction)>;

    explicit ProgressBar(Streams& streams);
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    bool Shown() const { return _terminal; }
    // The work's size; without `bytesAt` the bytes grow in step with the fraction.
    void SetTotalBytes(std::int64_t total, BytesAt bytesAt = {});
    // Fractions outside 0..1 (an unknown total) leave the bar as it is.
    void Show(double fraction);
    // Ends the bar's line, so that what follows starts on a line of its own.
    void Finish();

  private:
    std::ostream& _out;
    const bool _terminal;
    const std::chrono::steady_clock::time_point _start = std::chrono::steady_clock::now();
    std::mutex _mutex;
    std::optional<std::int64_t> _total;
    BytesAt _bytesAt;
    bool _drawn = false;
    std::chrono::steady_clock::time_point _lastDrawn;
};

}  // namespace ringfall_sync
