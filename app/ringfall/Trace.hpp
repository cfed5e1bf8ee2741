#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/JsonFile.hpp"

// The headless run's event log: one JSON object a line, each with the frame number, the
// game time and the event's name, then the event's own fields.
class Trace {
  public:
    // A trace that writes nothing.
    Trace() = default;
    explicit Trace(const std::filesystem::path& file);

    bool IsOpen() const { return file_ != nullptr; }
    void SetFrame(long frame) { frame_ = frame; }
    // Where the game time of each line comes from.
    void SetClock(std::function<double()> clock) { clock_ = std::move(clock); }
    void Write(const std::string& event, const platform::Json& fields = platform::Json::object());

  private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
    long frame_ = 0;
    std::function<double()> clock_;
};
