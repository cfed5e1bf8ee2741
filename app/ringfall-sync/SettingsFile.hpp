#pragma once

#include <CLI/CLI.hpp>
#include <istream>
#include <set>
#include <string>
#include <vector>

namespace ringfall_sync {

// ringfall-sync's settings file as CLI11 reads it: "name = value" lines with the names of the
// global options, blank lines and "#" comments. Anything else fails the command line with a
// CLI::ConfigError whose text begins "line N: ".
class SettingsFileFormat : public CLI::Config {
  public:
    explicit SettingsFileFormat(std::set<std::string> names);

    std::vector<CLI::ConfigItem> from_config(std::istream& input) const override;
    // Settings are written by people, never by the program.
    std::string to_config(const CLI::App*, bool, bool, std::string) const override { return {}; }

  private:
    std::set<std::string> _names;
};

// $XDG_CONFIG_HOME/ringfall/sync.conf (~/.config when that is not set); empty when there is
// no home either.
std::string DefaultSettingsFile();

}  // namespace ringfall_sync
