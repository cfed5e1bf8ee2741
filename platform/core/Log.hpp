#pragma once

#include <functional>
#include <string_view>

namespace platform {

enum class LogLevel { Info, Warning, Error, Exception };

// The engine's log. Safe to call from any thread; lines go to standard error
// unless a sink is installed (tests and the trace install one).
class Log {
  public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Exception(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Replaces the sink; an empty sink restores standard error. Returns the previous sink.
    static Sink SetSink(Sink sink);
    // Lines below this level are dropped (standard error only; a sink sees everything).
    static void SetStderrLevel(LogLevel level);
};

const char* LogLevelName(LogLevel level);

}  // namespace platform
