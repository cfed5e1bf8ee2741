#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class LogLevel { Debug, Info, Warning, Error, Exception };

// The areas a line comes from. Each has its own level for standard error, so that one area
// can say more (or less) than the others: RINGFALL_LOG=sync=debug,ads=info.
enum class LogCategory { Game, Sync, Ads, Promo, Render, Audio, Video };

// The engine's log. Safe to call from any thread; lines go to standard error unless a sink
// is installed (tests and the trace install one). The printer puts the area in front of a
// line, "[ads] ", except for the game's own lines, and the sync client's area is printed as
// "[DropboxSync] ", the prefix its lines have always carried.
class Log {
  public:
    // The level and the line as printed after the level: the area in front of the message.
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Debug(LogCategory category, std::string_view message);
    static void Info(LogCategory category, std::string_view message);
    static void Warning(LogCategory category, std::string_view message);
    static void Error(LogCategory category, std::string_view message);
    static void Exception(LogCategory category, std::string_view message);
    static void Write(LogCategory category, LogLevel level, std::string_view message);

    // The game's own lines.
    static void Info(std::string_view message) { Info(LogCategory::Game, message); }
    static void Warning(std::string_view message) { Warning(LogCategory::Game, message); }
    static void Error(std::string_view message) { Error(LogCategory::Game, message); }
    static void Exception(std::string_view message) { Exception(LogCategory::Game, message); }
    static void Write(LogLevel level, std::string_view message) {
        Write(LogCategory::Game, level, message);
    }

    // Replaces the sink; an empty sink restores standard error. Returns the previous sink.
    static Sink SetSink(Sink sink);
    // Lines below this level are dropped (standard error only; a sink sees everything), for
    // every area or for one.
    static void SetStderrLevel(LogLevel level);
    static void SetStderrLevel(LogCategory category, LogLevel level);
    // Applies "LEVEL" (every area) or "AREA=LEVEL,AREA=LEVEL", areas and levels by their
    // names; what it cannot read is left as it was and said in the returned text.
    static std::optional<std::string> Configure(std::string_view levels);
};

const char* LogLevelName(LogLevel level);
const char* LogCategoryName(LogCategory category);

}  // namespace platform
