/*
 * Reads the settings file into the items CLI11 applies as options, checking each value while its
 * line number is still known. from_config splits the lines, and Checked converts a value according
 * to its SettingKind, throwing a CLI::ConfigError when it does not fit. CountProblem holds the one
 * rule for whole numbers, used both here and, through CountCheck, for command line options.
 * DefaultSettingsFile works out where the file is expected.
 */
#include "app/ringfall-sync/SettingsFile.hpp"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace ringfall_sync {
namespace {

// Stripping "\r" lets files with Windows line ends work, as getline removes only the "\n". The
// result is a view into the argument and must not outlive it.
std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Quotes keep blanks at the ends of a value. One enclosing pair is removed and nothing inside is
// unescaped; the size test keeps a single quote character from counting as both ends.
std::string_view Unquoted(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

}  // namespace

// Built on the first call and kept until the program ends, so the reference stays valid. A format
// built from this map refuses names that are not in it, so a new setting needs an entry here.
const std::map<std::string, SettingKind>& SyncSettingKinds() {
    static const std::map<std::string, SettingKind> kinds = {
        {"api-url", SettingKind::Text},  {"content-url", SettingKind::Text},
        {"ca-file", SettingKind::Path},  {"probe-url", SettingKind::Text},
        {"data-dir", SettingKind::Path}, {"token-file", SettingKind::Path},
        {"verbose", SettingKind::Flag},  {"retry", SettingKind::Count}};
    return kinds;
}

// Comparing `end` with the end of the text refuses trailing characters, as in "5x"; 2147483648
// fails as out of range. "-1" parses and is refused by the minimum. The answer has no subject, so
// callers put the setting's name before it.
std::optional<std::string> CountProblem(std::string_view text, std::int32_t minimum) {
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        value < minimum) {
        return "must be a whole number from " + std::to_string(minimum) + " to 2147483647";
    }
    return std::nullopt;
}

// CLI11 takes an empty string from a validator as acceptance, hence the empty fallback.
CLI::Validator CountCheck(std::int32_t minimum) {
    return CLI::Validator(
        [minimum](std::string& value) { return CountProblem(value, minimum).value_or(""); }, "N");
}

SettingsFileFormat::SettingsFileFormat(std::map<std::string, SettingKind> settings,
                                       std::function<std::string()> file)
    : _settings(std::move(settings)), _file(std::move(file)) {}

// `name` must be a known setting, as at() throws otherwise; from_config makes sure of that. Text
// and counts come back unchanged, flags as "true" or "false", and paths leave the switch to be
// resolved below.
std::string SettingsFileFormat::Checked(const std::string& name, std::string_view value,
                                        const std::string& where) const {
    const auto quoted = [&] { return " (it says '" + std::string(value) + "')"; };
    switch (_settings.at(name)) {
        case SettingKind::Text:
            return std::string(value);
        case SettingKind::Count:
            if (const auto problem = CountProblem(value)) {
                throw CLI::ConfigError(where + name + " " + *problem + quoted());
            }
            return std::string(value);
        case SettingKind::Flag:
            for (const char* yes : {"true", "yes", "on", "1"}) {
                if (value == yes) return "true";
            }
            for (const char* no : {"false", "no", "off", "0"}) {
                if (value == no) return "false";
            }
            throw CLI::ConfigError(where + name + " must be true or false" + quoted());
        case SettingKind::Path:
            break;
    }
    std::filesystem::path path{std::string(value)};
    const char* home = std::getenv("HOME");
    if (value == "~" || value.starts_with("~/")) {
        if (!home || !*home) throw CLI::ConfigError(where + name + ": no home folder for '~'");
        // Skipping both characters of "~/" matters, because appending "/tok" to the home folder
        // would replace it. For a bare "~" the start is limited to 1, giving an empty rest, where
        // 2 would throw.
        path = std::filesystem::path(home) / std::string(value.substr(std::min<std::size_t>(2, value.size())));
    } else if (path.is_relative() && !value.empty()) {
        // With the settings in /a/b/sync.conf, "../tok" becomes /a/b/../tok and then /a/tok. An
        // empty value is left empty, which the commands treat as an option not given.
        path = std::filesystem::path(_file()).parent_path() / path;
    }
    return path.lexically_normal().string();
}

// Line numbers count blank and comment lines too, so they match an editor's. "#" starts a comment
// only at the beginning of a line; after a value it is part of the value.
std::vector<CLI::ConfigItem> SettingsFileFormat::from_config(std::istream& input) const {
    std::vector<CLI::ConfigItem> items;
    std::string line;
    for (int number = 1; std::getline(input, line); ++number) {
        const std::string_view text = Trimmed(line);
        if (text.empty() || text.front() == '#') continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        // The first "=" splits the line, so a value may contain more of them. Without one, the
        // whole line becomes the name and the test below refuses it.
        const auto equals = text.find('=');
        const std::string name(Trimmed(text.substr(0, equals)));
        if (equals == std::string_view::npos || name.empty()) {
            throw CLI::ConfigError(where + "expected 'name = value'");
        }
        // Tested before the lookup of known names, so that the user is told about token-file and
        // not just that the setting is unknown.
        if (name == "token") {
            throw CLI::ConfigError(where +
                                   "the token is not kept in the settings file: use token-file");
        }
        if (!_settings.contains(name))
            throw CLI::ConfigError(where + "unknown setting '" + name + "'");
        // A setting given again replaces the earlier line, as in other programs' settings.
        std::erase_if(items, [&](const CLI::ConfigItem& item) { return item.name == name; });
        CLI::ConfigItem item;
        item.name = name;
        item.inputs = {Checked(name, Unquoted(Trimmed(text.substr(equals + 1))), where)};
        items.push_back(std::move(item));
    }
    return items;
}

// Only computes the path and does not look whether the file exists. An empty XDG_CONFIG_HOME is
// not absolute either, so it falls through to the home folder.
std::string DefaultSettingsFile() {
    std::filesystem::path base;
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // XDG's base directory rules ignore a relative value.
    if (configHome && std::filesystem::path(configHome).is_absolute()) {
        base = configHome;
    } else if (home && *home) {
        base = std::filesystem::path(home) / ".config";
    } else {
        return {};
    }
    return (base / "ringfall" / "sync.conf").string();
}

}  // namespace ringfall_sync
