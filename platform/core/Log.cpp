/*
 * Passes each message, under one mutex, either to the installed sink or to standard error as a
 * "[level] text" line. The mutex, sink and level are function-local statics, built on first use,
 * so logging already works from the constructors of other static objects.
 */
#include "platform/core/Log.hpp"

#include <cstdio>
#include <mutex>
#include <string>

namespace platform {
namespace {

std::mutex& LogMutex() {
    static std::mutex mutex;
    return mutex;
}

Log::Sink& CurrentSink() {
    static Log::Sink sink;
    return sink;
}

LogLevel& StderrLevel() {
    static LogLevel level = LogLevel::Info;
    return level;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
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

void Log::Write(LogLevel level, std::string_view message) {
    // The lock is held while the sink runs, so a sink must not log or call SetSink itself:
    // std::mutex is not recursive.
    std::lock_guard lock(LogMutex());
    if (CurrentSink()) {
        CurrentSink()(level, message);
        return;
    }
    if (level < StderrLevel()) return;
    // A string_view need not end in a zero byte, so its length is passed as the precision.
    std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(message.size()),
                 message.data());
}

void Log::Info(std::string_view message) {
    Write(LogLevel::Info, message);
}
void Log::Warning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
void Log::Error(std::string_view message) {
    Write(LogLevel::Error, message);
}
void Log::Exception(std::string_view message) {
    Write(LogLevel::Exception, message);
}

Log::Sink Log::SetSink(Sink sink) {
    std::lock_guard lock(LogMutex());
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

void Log::SetStderrLevel(LogLevel level) {
    std::lock_guard lock(LogMutex());
    StderrLevel() = level;
}

}  // namespace platform
