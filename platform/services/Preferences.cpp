#include "platform/services/Preferences.hpp"

#include <stdexcept>

#include "platform/core/Log.hpp"

namespace platform {
namespace {
Preferences* main_preferences = nullptr;
}

Preferences::Preferences(std::filesystem::path file) : file_(std::move(file)) {
    try {
        entries_ = KeyValueFile::Read(file_);
    } catch (const std::exception& error) {
        Log::Warning("preferences file " + file_.string() + " is corrupt (" + error.what() +
                     "); starting with empty preferences");
    }
}

Preferences& Preferences::Main() {
    if (!main_preferences) throw std::logic_error("no preferences store is installed");
    return *main_preferences;
}

void Preferences::SetMain(Preferences* preferences) {
    main_preferences = preferences;
}

int Preferences::GetInt(const std::string& key, int defaultValue) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return defaultValue;
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : defaultValue;
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return defaultValue;
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : defaultValue;
}

void Preferences::SetInt(const std::string& key, int value) {
    entries_[key] = value;
    if (observer_) observer_(key, std::to_string(value));
}

void Preferences::SetString(const std::string& key, const std::string& value) {
    entries_[key] = value;
    if (observer_) observer_(key, value);
}

bool Preferences::HasKey(const std::string& key) const {
    return entries_.count(key) > 0;
}

void Preferences::DeleteKey(const std::string& key) {
    entries_.erase(key);
}

void Preferences::Save() {
    try {
        KeyValueFile::Write(
            file_, entries_,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read | std::filesystem::perms::others_read);
    } catch (const std::exception& error) {
        Log::Error(std::string("saving preferences failed: ") + error.what());
    }
}

}  // namespace platform
