#pragma once

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// Touches, button clicks and window events read from a file, one command a line:
// "FRAME press", "FRAME release", "FRAME click NAME", "FRAME pause" (Escape),
// "FRAME focus_lost" or "FRAME focus_gained". Blank lines and lines starting with '#' are
// skipped. A command applies just before its frame runs; frames count from 1.
class ScriptedInput {
  public:
    struct Command {
        enum class Kind { Press, Release, Click, Pause, FocusLost, FocusGained } kind;
        std::string button;  // for clicks
    };

    ScriptedInput() = default;
    // Throws std::runtime_error naming the file, the line and what is wrong, also for a
    // click on a button that is not among `buttons`.
    static ScriptedInput Load(const std::filesystem::path& file,
                              const std::vector<std::string>& buttons);
    static ScriptedInput Parse(const std::string& text, const std::string& source,
                               const std::vector<std::string>& buttons);

    const std::vector<Command>& At(long frame) const;
    long LastFrame() const { return commands_.empty() ? 0 : commands_.rbegin()->first; }

  private:
    std::map<long, std::vector<Command>> commands_;
};
