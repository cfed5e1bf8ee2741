/*
 * Reads the settings file into CLI11's items and works out where that file lies by default.
 * from_config takes one line at a time: it trims it, splits it at the first '=', checks the name
 * against the set given to the constructor and keeps the value as a single input. The first bad
 * line throws, so a faulty file yields no settings at all.
 */
#include "app/ringfall-sync/SettingsFile.hpp"

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace ringfall_sync {
namespace {

// The '\r' covers files with Windows line ends, which getline leaves on the line. The result is a
// view into `text` and is valid only as long as that string is unchanged.
std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Takes off one pair of quotes and knows no escapes, which lets a value keep blanks at its ends.
// The size check is for a lone quote, which is both front and back and stays as it is.
std::string_view Unquoted(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

}  // namespace

SettingsFileFormat::SettingsFileFormat(std::set<std::string> names) : _names(std::move(names)) {}

std::vector<CLI::ConfigItem> SettingsFileFormat::from_config(std::istream& input) const {
    std::vector<CLI::ConfigItem> items;
    std::string line;
    for (int number = 1; std::getline(input, line); ++number) {
        const std::string_view text = Trimmed(line);
        if (text.empty() || text.front() == '#') continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        const auto equals = text.find('=');
        // Without an '=', `equals` is npos and the name is the whole line; the check that follows
        // rejects it before `equals + 1` is used.
        const std::string name(Trimmed(text.substr(0, equals)));
        if (equals == std::string_view::npos || name.empty()) {
            throw CLI::ConfigError(where + "expected 'name = value'");
        }
        // Comes before the check of known names, so that the message points to token-file instead
        // of calling the setting unknown.
        if (name == "token") {
            throw CLI::ConfigError(where +
                                   "the token is not kept in the settings file: use token-file");
        }
        if (!_names.contains(name))
            throw CLI::ConfigError(where + "unknown setting '" + name + "'");
        // A setting given again replaces the earlier line, as in other programs' settings.
        std::erase_if(items, [&](const CLI::ConfigItem& item) { return item.name == name; });
        CLI::ConfigItem item;
        item.name = name;
        // Later '=' signs belong to the value: "name = a=b" gives "a=b". An empty value still
        // makes one input, an empty string.
        item.inputs = {std::string(Unquoted(Trimmed(text.substr(equals + 1))))};
        items.push_back(std::move(item));
    }
    return items;
}

std::string DefaultSettingsFile() {
    std::filesystem::path base;
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // XDG's base directory rules ignore a relative value.
    if (configHome && std::filesystem::path(configHome).is_absolute()) {
        base = configHome;
    } else if (home && *home) {
        // An empty HOME counts as none, since joining it would give a path relative to the working
        // folder.
        base = std::filesystem::path(home) / ".config";
    } else {
        return {};
    }
    return (base / "ringfall" / "sync.conf").string();
}

}  // namespace ringfall_sync
