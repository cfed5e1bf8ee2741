/*
 * Turns a text script into commands keyed by frame, so that a run can ask for one frame's commands
 * at a time. Load reads the whole file and hands its text to Parse, which checks it line by line
 * and throws at the first bad one, so no partial script is returned. Lines may stand in any frame
 * order, since the map sorts them, and commands of the same frame keep their order in the file.
 */
#include "app/ringfall/ScriptedInput.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

ScriptedInput ScriptedInput::Load(const std::filesystem::path& file,
                                  const std::vector<std::string>& buttons) {
    // A folder opens like a file and reads as nothing, which would play no input at all.
    if (std::filesystem::is_directory(file)) {
        throw std::runtime_error("the input file " + file.string() + " is a folder");
    }
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read the input file " + file.string());
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string(), buttons);
}

ScriptedInput ScriptedInput::Parse(const std::string& text, const std::string& source,
                                   const std::vector<std::string>& buttons) {
    ScriptedInput input;
    std::istringstream lines(text);
    std::string line;
    // The number also advances over blank and comment lines, so an error names the line as an
    // editor counts it.
    for (int number = 1; std::getline(lines, line); ++number) {
        std::istringstream words(line);
        std::string frameText, verb, name, extra;
        words >> frameText >> verb >> name >> extra;
        if (frameText.empty() || frameText[0] == '#') continue;
        auto fail = [&](const std::string& what) {
            throw std::runtime_error(source + ":" + std::to_string(number) + ": " + what);
        };
        size_t used = 0;
        long frame = 0;
        try {
            frame = std::stol(frameText, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        // stol stops at the first character that is not part of the number: "12x" gives 12 with
        // one character left over, so the lengths differ and the line is refused. Text that is no
        // number, or too large for a long, ends with used at 0 and fails the same way.
        if (used != frameText.size() || frame < 1) fail("the frame must be a number from 1");
        static const std::map<std::string, Command::Kind> kBare = {
            {"press", Command::Kind::Press},
            {"release", Command::Kind::Release},
            {"pause", Command::Kind::Pause},
            {"focus_lost", Command::Kind::FocusLost},
            {"focus_gained", Command::Kind::FocusGained},
        };
        Command command;
        // A bare verb with a further word, such as "5 press now", is not matched here and falls
        // through to the error.
        if (auto bare = kBare.find(verb); bare != kBare.end() && name.empty()) {
            command.kind = bare->second;
        } else if (verb == "click" && !name.empty() && extra.empty()) {
            if (std::find(buttons.begin(), buttons.end(), name) == buttons.end()) {
                fail("there is no button \"" + name + "\"");
            }
            command.kind = Command::Kind::Click;
            command.button = name;
        } else {
            fail(
                "expected \"FRAME press\", \"FRAME release\", \"FRAME click NAME\", "
                "\"FRAME pause\", \"FRAME focus_lost\" or \"FRAME focus_gained\"");
        }
        input.commands_[frame].push_back(command);
    }
    return input;
}

const std::vector<ScriptedInput::Command>& ScriptedInput::At(long frame) const {
    // At returns a reference, so a frame without commands needs an empty list that outlives the
    // call.
    static const std::vector<Command> none;
    auto it = commands_.find(frame);
    return it == commands_.end() ? none : it->second;
}
