/*
 * Reads the sync settings file with the format shared with ringfall-sync and copies the four
 * values the game uses into a settings object, leaving the rest at their defaults.
 */
#include "app/ringfall/SyncConfig.hpp"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "app/ringfall-sync/SettingsFile.hpp"

DBXSync::DropboxSyncSettings ReadSyncConfig(const std::string& file) {
    DBXSync::DropboxSyncSettings settings;
    const std::string path = file.empty() ? ringfall_sync::DefaultSettingsFile() : file;
    // Only the default file may be absent: a named one that does not exist goes on to the open
    // below and throws.
    if (path.empty() || (file.empty() && !std::filesystem::exists(path))) return settings;
    std::ifstream input(path);
    if (!input) throw std::runtime_error("cannot read the sync settings file " + path);
    std::vector<CLI::ConfigItem> items;
    try {
        items = ringfall_sync::SettingsFileFormat(ringfall_sync::SyncSettingKinds(), [&] { return path; })
                    .from_config(input);
    } catch (const CLI::ConfigError& error) {
        throw std::runtime_error(path + ": " + error.what());
    }
    for (const CLI::ConfigItem& item : items) {
        const std::string& value = item.inputs.front();
        // Items with other names match none of these tests and are passed over; if a name comes
        // twice, the later value stays.
        if (item.name == "api-url") settings.apiUrl = value;
        if (item.name == "content-url") settings.contentUrl = value;
        if (item.name == "ca-file") settings.caFile = value;
        if (item.name == "probe-url") settings.probeUrl = value;
    }
    return settings;
}
