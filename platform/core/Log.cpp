/*
 * Builds a log line and sends it either to the installed sink or, past a level check for its area,
 * to standard error. The per-level calls all end in Write, which holds one mutex while it reads
 * the shared sink and levels and while it outputs. SetSink, SetStderrLevel and, through the
 * latter, Configure change that state under the same mutex. The name functions serve both ways:
 * for printing, and for reading level and area names back from a setting.
 */
#include "platform/core/Log.hpp"

#include <array>
#include <cstdio>
#include <mutex>

namespace platform {
namespace {

// Configure finds an area by searching this list, and its size is the number of level slots, which
// are indexed by the enum's value. An enumerator left out could not be configured and could index
// past the slots.
constexpr std::array kCategories = {LogCategory::Game,  LogCategory::Sync,   LogCategory::Ads,
                                    LogCategory::Promo, LogCategory::Render, LogCategory::Audio,
                                    LogCategory::Video};
constexpr std::array kLevels = {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error,
                                LogLevel::Exception};

std::mutex& LogMutex() {
    static std::mutex mutex;
    return mutex;
}

// Callers hold LogMutex while they use the returned reference.
Log::Sink& CurrentSink() {
    static Log::Sink sink;
    return sink;
}

std::array<LogLevel, kCategories.size()>& StderrLevels() {
    static std::array<LogLevel, kCategories.size()> levels = [] {
        std::array<LogLevel, kCategories.size()> all{};
        all.fill(LogLevel::Info);
        return all;
    }();
    return levels;
}

std::string Line(LogCategory category, std::string_view message) {
    std::string line;
    if (category == LogCategory::Sync) {
        line = "[DropboxSync] ";
    } else if (category != LogCategory::Game) {
        line = std::string("[") + LogCategoryName(category) + "] ";
    }
    line += message;
    return line;
}

// Looks a value up by the same name that is printed for it, so reading and printing cannot drift
// apart. The match is exact and case-sensitive: "Info" finds nothing.
template <class Value, std::size_t N>
std::optional<Value> Named(const std::array<Value, N>& values, const char* (*name)(Value),
                           std::string_view wanted) {
    for (const Value value : values) {
        if (wanted == name(value)) return value;
    }
    return std::nullopt;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        case LogLevel::Exception:
            return "exception";
    }
    return "?";
}

const char* LogCategoryName(LogCategory category) {
    // Indexed by the enum's value, so the names must stay in the order LogCategory declares them.
    static constexpr const char* kNames[] = {"game",   "sync",  "ads",  "promo",
                                             "render", "audio", "video"};
    return kNames[static_cast<int>(category)];
}

void Log::Write(LogCategory category, LogLevel level, std::string_view message) {
    const std::string line = Line(category, message);
    std::lock_guard lock(LogMutex());
    // The sink runs with the mutex held, so its calls never overlap, and it must not log or change
    // log settings itself: the mutex is not recursive.
    if (CurrentSink()) {
        CurrentSink()(level, line);
        return;
    }
    // Relies on LogLevel being declared from least to most severe: with an area at Warning, Debug
    // and Info lines stop here.
    if (level < StderrLevels()[static_cast<int>(category)]) return;
    std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), line.c_str());
}

void Log::Debug(LogCategory category, std::string_view message) {
    Write(category, LogLevel::Debug, message);
}
void Log::Info(LogCategory category, std::string_view message) {
    Write(category, LogLevel::Info, message);
}
void Log::Warning(LogCategory category, std::string_view message) {
    Write(category, LogLevel::Warning, message);
}
void Log::Error(LogCategory category, std::string_view message) {
    Write(category, LogLevel::Error, message);
}
void Log::Exception(LogCategory category, std::string_view message) {
    Write(category, LogLevel::Exception, message);
}

Log::Sink Log::SetSink(Sink sink) {
    std::lock_guard lock(LogMutex());
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

void Log::SetStderrLevel(LogLevel level) {
    std::lock_guard lock(LogMutex());
    StderrLevels().fill(level);
}

void Log::SetStderrLevel(LogCategory category, LogLevel level) {
    std::lock_guard lock(LogMutex());
    StderrLevels()[static_cast<int>(category)] = level;
}

// Takes no lock itself, since each SetStderrLevel call locks the mutex. Entries apply from left to
// right, so "warning,sync=debug" sets every area to warning and then lowers sync, while the
// reverse order would leave sync at warning.
std::optional<std::string> Log::Configure(std::string_view levels) {
    std::string faults;
    while (!levels.empty()) {
        const std::size_t comma = levels.find(',');
        const std::string_view entry = levels.substr(0, comma);
        // Without a comma this was the last entry, and the empty rest ends the loop.
        levels = comma == std::string_view::npos ? std::string_view() : levels.substr(comma + 1);
        const std::size_t equals = entry.find('=');
        const std::string_view levelName =
            equals == std::string_view::npos ? entry : entry.substr(equals + 1);
        const std::optional<LogLevel> level = Named(kLevels, &LogLevelName, levelName);
        if (equals == std::string_view::npos) {
            if (level) {
                SetStderrLevel(*level);
                continue;
            }
        } else if (const auto category =
                       Named(kCategories, &LogCategoryName, entry.substr(0, equals));
                   category && level) {
            SetStderrLevel(*category, *level);
            continue;
        }
        // Reached when a level or area name was not found. For "sync=debug,ads=loud" sync is
        // already set and the returned text ends with "ads=loud" in quotes.
        faults += (faults.empty() ? "" : ", ") + std::string("\"") + std::string(entry) + "\"";
    }
    if (faults.empty()) return std::nullopt;
    return "not a level or AREA=LEVEL (areas game, sync, ads, promo, render, audio, video; "
           "levels debug, info, warning, error): " +
           faults;
}

}  // namespace platform
