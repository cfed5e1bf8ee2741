#include "platform/services/FileRemoteSettings.hpp"

#include <sys/stat.h>

#include <limits>
#include <stdexcept>

#include "platform/core/Log.hpp"

namespace platform {

FileRemoteSettings::FileRemoteSettings(std::filesystem::path file) : file_(std::move(file)) {
    values_.kind = SettingsValue::Kind::Object;
    stamp_ = Look();
    Load();
}

FileRemoteSettings::Stamp FileRemoteSettings::Look() const {
    Stamp stamp;
    struct stat info {};
    if (::stat(file_.c_str(), &info) != 0) return stamp;
    stamp.exists = true;
    stamp.size = info.st_size;
    stamp.writtenSeconds = info.st_mtim.tv_sec;
    stamp.writtenNanoseconds = info.st_mtim.tv_nsec;
    stamp.inode = info.st_ino;
    return stamp;
}

bool FileRemoteSettings::Load() {
    if (!stamp_.exists) {
        // No file is the first launch's normal state, or the back office taking its values away.
        Log::Info("remote settings file " + file_.string() + " is missing; using the defaults");
        values_ = SettingsValue{};
        values_.kind = SettingsValue::Kind::Object;
        read_ = false;
        return true;
    }
    try {
        SettingsValue read = ReadSettingsJson(file_);
        if (read.kind != SettingsValue::Kind::Object) {
            throw std::runtime_error(file_.string() + ": expected one JSON object");
        }
        values_ = std::move(read);
        read_ = true;
        return true;
    } catch (const std::exception& error) {
        Log::Warning(std::string("remote settings: ") + error.what() +
                     (read_ ? "; keeping the values read before" : "; using the defaults"));
        return false;
    }
}

void FileRemoteSettings::Poll() {
    const Stamp now = Look();
    if (now == stamp_) return;
    stamp_ = now;
    if (Load()) RaiseUpdated();
}

const SettingsValue* FileRemoteSettings::Typed(const std::string& key, SettingsValue::Kind kind,
                                               const char* wanted) const {
    const SettingsValue* value = values_.Find(key);
    if (!value || value->kind == kind) return value;
    Log::Warning("remote setting \"" + key + "\" in " + file_.string() + " is " +
                 SettingsKindName(value->kind) + ", not " + wanted + "; using its default");
    return nullptr;
}

bool FileRemoteSettings::GetBool(const std::string& key, bool defaultValue) const {
    const SettingsValue* value = Typed(key, SettingsValue::Kind::Bool, "a bool");
    return value ? value->boolean : defaultValue;
}

int FileRemoteSettings::GetInt(const std::string& key, int defaultValue) const {
    const SettingsValue* value = Typed(key, SettingsValue::Kind::Integer, "an integer");
    if (!value) return defaultValue;
    if (value->integer < std::numeric_limits<int>::min() ||
        value->integer > std::numeric_limits<int>::max()) {
        Log::Warning("remote setting \"" + key + "\" in " + file_.string() +
                     " is out of the 32-bit range; using its default");
        return defaultValue;
    }
    return static_cast<int>(value->integer);
}

std::string FileRemoteSettings::GetString(const std::string& key,
                                          const std::string& defaultValue) const {
    const SettingsValue* value = Typed(key, SettingsValue::Kind::Text, "a text");
    return value ? value->text : defaultValue;
}

}  // namespace platform
