#include "app/ringfall-sync/ProgressBar.hpp"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>

namespace ringfall_sync {
namespace {

constexpr int BAR_WIDTH = 30;
constexpr auto REDRAW_INTERVAL = std::chrono::milliseconds(100);

std::string Size(double bytes) {
    static const char* units[] = {"B", "KiB", "MiB", "GiB", "TiB"};
    int unit = 0;
    while (bytes >= 1024 && unit < 4) {
        bytes /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", bytes, units[unit]);
    return text;
}

std::string Duration(double seconds) {
    const long whole = std::lround(seconds);
    char text[32];
    if (whole >= 3600) {
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
    } else {
        std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    }
    return text;
}

}  // namespace

ProgressBar::ProgressBar(Streams& streams)
    : _out(streams.err), _terminal(&streams.err == &std::cerr && ::isatty(STDERR_FILENO) == 1) {}

void ProgressBar::SetTotalBytes(std::int64_t total, BytesAt bytesAt) {
    std::lock_guard lock(_mutex);
    _total = total;
    _bytesAt = std::move(bytesAt);
}

void ProgressBar::Show(double fraction) {
    if (!_terminal || fraction < 0 || fraction > 1) return;
    std::lock_guard lock(_mutex);
    // A terminal needs no more than a few redraws a second.
    const auto now = std::chrono::steady_clock::now();
    if (_drawn && fraction < 1 && now - _lastDrawn < REDRAW_INTERVAL) return;
    _lastDrawn = now;
    const int filled = static_cast<int>(fraction * BAR_WIDTH);
    std::string line = "\r[" + std::string(static_cast<std::size_t>(filled), '#') +
                       std::string(static_cast<std::size_t>(BAR_WIDTH - filled), ' ') + "] " +
                       std::to_string(static_cast<int>(fraction * 100)) + "%";
    if (_total) {
        const double done = _bytesAt ? static_cast<double>(_bytesAt(fraction))
                                     : fraction * static_cast<double>(*_total);
        const double seconds = std::chrono::duration<double>(now - _start).count();
        line += "  " + Size(done) + " of " + Size(static_cast<double>(*_total));
        if (seconds > 0.5 && done > 0) {
            const double rate = done / seconds;
            line += "  " + Size(rate) + "/s  " +
                    Duration((static_cast<double>(*_total) - done) / rate) + " left";
        }
    }
    // Clears what a longer line before left behind.
    _out << line << "\x1b[K" << std::flush;
    _drawn = true;
}

void ProgressBar::Finish() {
    std::lock_guard lock(_mutex);
    // Adds a newline just when a bar was drawn.
    if (_drawn) _out << '\n';
    _drawn = false;
}

}  // namespace ringfall_sync
