#pragma once

#include <iosfwd>
#include <mutex>

#include "app/ringfall-sync/Command.hpp"

namespace ringfall_sync {

// Redraws one line on standard error when it is a terminal: "[#####     ]  42%". Elsewhere
// it draws nothing. Safe to call from any thread.
class ProgressBar {
  public:
    explicit ProgressBar(Streams& streams);
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    bool Shown() const { return _terminal; }
    // Fractions outside 0..1 (an unknown total) leave the bar as it is.
    void Show(double fraction);
    // Ends the bar's line, so that what follows starts on a line of its own.
    void Finish();

  private:
    std::ostream& _out;
    const bool _terminal;
    std::mutex _mutex;
    bool _drawn = false;
};

}  // namespace ringfall_sync
