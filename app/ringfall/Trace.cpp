/*
 * Appends events as JSON lines to a file emptied on opening; a trace made without a file drops
 * them.
 */
#include "app/ringfall/Trace.hpp"

#include <stdexcept>

#include "sync/json/Json.hpp"

Trace::Trace(const std::filesystem::path& file) : file_(std::fopen(file.c_str(), "w")) {
    if (!file_) throw std::runtime_error("cannot write the trace file " + file.string());
}

void Trace::Write(const std::string& event, const DBXSync::JsonObject& fields) {
    if (!file_) return;
    // The game time is 0 until a clock is set, so a line written earlier still has its "t" field.
    DBXSync::JsonObject line{{"frame", static_cast<std::int64_t>(frame_)},
                             {"t", clock_ ? clock_() : 0.0},
                             {"ev", event}};
    for (const auto& [key, value] : fields) line.Set(key, value);
    std::string text = DBXSync::JSON::ToJson(line);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), file_.get());
}
