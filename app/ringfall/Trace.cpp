/*
 * Builds each event as one JSON object and appends it to a file, or does nothing when no file was
 * opened.
 */
#include "app/ringfall/Trace.hpp"

#include <stdexcept>

Trace::Trace(const std::filesystem::path& file) : file_(std::fopen(file.c_str(), "w")) {
    if (!file_) throw std::runtime_error("cannot write the trace file " + file.string());
}

void Trace::Write(const std::string& event, const platform::Json& fields) {
    if (!file_) return;
    platform::Json line{{"frame", frame_}, {"t", clock_ ? clock_() : 0.0}, {"ev", event}};
    // An event field called frame, t or ev would replace the common one.
    line.update(fields);
    std::string text = platform::JsonLine(line);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), file_.get());
}
