#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ringfall_sync {

// What a setting's value is, for checking it where it is written.
enum class SettingKind {
    Text,
    // "~" stands for the home folder; a relative path is taken from the settings file's folder.
    Path,
    // A whole number of 0 or more.
    Count,
    // true or false (also yes, no, on, off, 1, 0).
    Flag,
};

// ringfall-sync's settings file as CLI11 reads it: "name = value" lines with the names of the
// global options, blank lines and "#" comments. Anything else, or a value its setting cannot
// take, fails the command line with a CLI::ConfigError whose text begins "line N: ".
class SettingsFileFormat : public CLI::Config {
  public:
    // `file` tells which settings file is being read, for its relative paths.
    SettingsFileFormat(std::map<std::string, SettingKind> settings,
                       std::function<std::string()> file);

    std::vector<CLI::ConfigItem> from_config(std::istream& input) const override;
    // Settings are written by people, never by the program.
    std::string to_config(const CLI::App*, bool, bool, std::string) const override { return {}; }

  private:
    std::string Checked(const std::string& name, std::string_view value,
                        const std::string& where) const;

    std::map<std::string, SettingKind> _settings;
    std::function<std::string()> _file;
};

// Every setting of the file and its kind: the global options of ringfall-sync, which the game
// reads from the same file.
const std::map<std::string, SettingKind>& SyncSettingKinds();

// Why `text` is not a whole number from `minimum` to 2^31 - 1, or none when it is one.
std::optional<std::string> CountProblem(std::string_view text, std::int32_t minimum = 0);
// The check of a count option, saying what is wrong in a sentence.
CLI::Validator CountCheck(std::int32_t minimum = 0);

// $XDG_CONFIG_HOME/ringfall/sync.conf (~/.config when that is not set); empty when there is
// no home either.
std::string DefaultSettingsFile();

}  // namespace ringfall_sync
