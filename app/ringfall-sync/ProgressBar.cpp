/*
 * Redraws one line on the error stream as progress arrives, and ends it on request; a mutex guards
 * the drawing and the drawn flag.
 */
#include "app/ringfall-sync/ProgressBar.hpp"

#include <unistd.h>

#include <iostream>
#include <string>

namespace ringfall_sync {
namespace {

constexpr int BAR_WIDTH = 40;

}  // namespace

ProgressBar::ProgressBar(Streams& streams)
    : _out(streams.err), _terminal(&streams.err == &std::cerr && ::isatty(STDERR_FILENO) == 1) {}

void ProgressBar::Show(double fraction) {
    // Bounds the fill to 0 to 40 marks: 0.5 draws 20 and "50%".
    if (!_terminal || fraction < 0 || fraction > 1) return;
    std::lock_guard lock(_mutex);
    const int filled = static_cast<int>(fraction * BAR_WIDTH);
    _out << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
         << std::string(static_cast<std::size_t>(BAR_WIDTH - filled), ' ') << "] "
         << static_cast<int>(fraction * 100) << '%' << std::flush;
    _drawn = true;
}

void ProgressBar::Finish() {
    std::lock_guard lock(_mutex);
    // Adds a newline just when a bar was drawn.
    if (_drawn) _out << '\n';
    _drawn = false;
}

}  // namespace ringfall_sync
