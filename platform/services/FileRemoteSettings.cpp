/*
 * Serves typed settings from a JSON object in memory and refreshes it when the file's stamp
 * changes. Poll compares a new stamp with the stored one, and on a difference Load replaces the
 * values and the update is announced. The getters look only at the values in memory, so they cost
 * no file access and give the same answers until a later Poll. A key that is absent or does not
 * fit the requested type yields the caller's default.
 */
#include "platform/services/FileRemoteSettings.hpp"

#include <sys/stat.h>

#include <cstdint>
#include <limits>
#include <stdexcept>

#include "platform/core/Log.hpp"

namespace platform {

FileRemoteSettings::FileRemoteSettings(std::filesystem::path file) : file_(std::move(file)) {
    // The stamp is taken before reading: if the file changes in between, the next Poll sees a
    // different stamp and reads again. Load also relies on it to know whether the file exists.
    stamp_ = Look();
    Load();
}

FileRemoteSettings::Stamp FileRemoteSettings::Look() const {
    Stamp stamp;
    struct stat info {};
    // Whatever the reason stat fails, the file counts as missing.
    if (::stat(file_.c_str(), &info) != 0) return stamp;
    stamp.exists = true;
    stamp.size = info.st_size;
    stamp.writtenSeconds = info.st_mtim.tv_sec;
    stamp.writtenNanoseconds = info.st_mtim.tv_nsec;
    // Tells apart a file renamed into place that has the same size and time as the old one.
    stamp.inode = info.st_ino;
    return stamp;
}

bool FileRemoteSettings::Load() {
    if (!stamp_.exists) {
        // No file is the first launch's normal state, or the back office taking its values away.
        Log::Info("remote settings file " + file_.string() + " is missing; using the defaults");
        values_ = Json::object();
        read_ = false;
        return true;
    }
    try {
        Json read = ReadJsonFile(file_);
        if (!read.is_object()) {
            throw std::runtime_error(file_.string() + ": expected one JSON object");
        }
        // Assigned only after the whole file has parsed as an object, so a failed read leaves the
        // former values untouched.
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
    // Stored even if Load then fails, so a broken file is warned about once and not on each Poll;
    // it is tried again when its stamp changes.
    stamp_ = now;
    if (Load()) RaiseUpdated();
}

// The pointer leads into values_ and holds only until the next Load replaces them. An absent key
// gives null without a warning.
const Json* FileRemoteSettings::Typed(const std::string& key,
                                      bool (Json::*hasKind)() const noexcept,
                                      const char* wanted) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return nullptr;
    if (((*found).*hasKind)()) return &*found;
    Log::Warning("remote setting \"" + key + "\" in " + file_.string() + " is " +
                 JsonKindName(*found) + ", not " + wanted + "; using its default");
    return nullptr;
}

bool FileRemoteSettings::GetBool(const std::string& key, bool defaultValue) const {
    const Json* value = Typed(key, &Json::is_boolean, "a bool");
    return value ? value->get<bool>() : defaultValue;
}

int FileRemoteSettings::GetInt(const std::string& key, int defaultValue) const {
    const Json* value = Typed(key, &Json::is_number_integer, "an integer");
    if (!value) return defaultValue;
    // The two kinds are compared separately because an unsigned value above the signed 64-bit
    // range would turn negative if read as signed, and could then pass. 3000000000 is above
    // 2147483647, so it gives the default.
    const bool inRange = value->is_number_unsigned()
                             ? value->get<std::uint64_t>() <=
                                   static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                             : value->get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                   value->get<std::int64_t>() <= std::numeric_limits<int>::max();
    if (!inRange) {
        Log::Warning("remote setting \"" + key + "\" in " + file_.string() +
                     " is out of the 32-bit range; using its default");
        return defaultValue;
    }
    return value->get<int>();
}

std::string FileRemoteSettings::GetString(const std::string& key,
                                          const std::string& defaultValue) const {
    const Json* value = Typed(key, &Json::is_string, "a text");
    return value ? value->get<std::string>() : defaultValue;
}

}  // namespace platform
