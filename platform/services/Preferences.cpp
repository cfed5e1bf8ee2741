/*
 * Keeps settings in a map that is filled once by the constructor and reaches the disk only through
 * Save. The constructor also decides whether Save may write at all: the file is protected if it
 * could not be read, or if it had bad lines and no copy could be made. The setters change memory
 * first and then tell the observer. Main hands out a pointer that the program installs and
 * continues to own.
 */
#include "platform/services/Preferences.hpp"

#include <ctime>
#include <optional>
#include <stdexcept>

#include "platform/core/Log.hpp"

namespace platform {
namespace {

Preferences* main_preferences = nullptr;
constexpr int kMaxCopiesPerSecond = 100;

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    ::gmtime_r(&now, &parts);
    // The stamp takes 16 characters and a terminator, so it fits.
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

// Writes the text to a new file beside `file`, never replacing one; returns its path.
std::filesystem::path KeepCopy(const std::filesystem::path& file, const std::string& text) {
    const std::string stem = file.string() + ".corrupt-" + UtcStamp();
    for (int attempt = 1; attempt <= kMaxCopiesPerSecond; ++attempt) {
        // The first copy has the plain name; later ones in the same second get "-2", "-3" and so
        // on.
        std::filesystem::path copy = attempt == 1 ? stem : stem + "-" + std::to_string(attempt);
        if (KeyValueFile::CreateWith(copy, text)) return copy;
    }
    // Caught by the constructor, which then protects the original file.
    throw std::runtime_error("too many copies made in the same second");
}

}  // namespace

Preferences::Preferences(std::filesystem::path file) : file_(std::move(file)) {
    const std::string name = "preferences file " + file_.string();
    std::optional<std::string> text;
    try {
        text = KeyValueFile::Load(file_);
    } catch (const std::exception& error) {
        // Saving now would replace contents nobody has seen with a nearly empty store.
        keepFile_ = true;
        Log::Warning(name + " cannot be read (" + error.what() +
                     "); playing on with the defaults and leaving the file untouched");
        return;
    }
    if (!text) return;
    KeyValueFile::Contents contents = KeyValueFile::Parse(*text);
    // Only the entries are moved out; the faults are still read below.
    entries_ = std::move(contents.entries);
    if (contents.faults.empty()) return;
    std::string faults;
    for (const std::string& fault : contents.faults) {
        faults += (faults.empty() ? "" : ", ") + fault;
    }
    try {
        // The copy is made from the text already read, so it holds exactly what was parsed even if
        // the file has changed since.
        const std::filesystem::path copy = KeepCopy(file_, *text);
        Log::Warning(name + ": " + faults + "; the good entries are kept and the file as it was " +
                     "is saved as " + copy.string());
    } catch (const std::exception& error) {
        // Without a copy the next save would lose the bad lines for good.
        keepFile_ = true;
        Log::Warning(name + ": " + faults + "; the good entries are kept, but no copy could be " +
                     "made (" + error.what() + "), so the file is left untouched");
    }
}

Preferences& Preferences::Main() {
    if (!main_preferences) throw std::logic_error("no preferences store is installed");
    return *main_preferences;
}

void Preferences::SetMain(Preferences* preferences) {
    main_preferences = preferences;
}

// A key that holds a text gives the default; nothing is converted. GetString treats an integer the
// same way.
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
    // Assigning replaces a value of either type, so a key can change from text to integer.
    entries_[key] = value;
    // Called after the store is updated, so an observer that reads the key sees the new value.
    // Integers reach it as decimal text.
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

// A failed write leaves the entries in memory, so a later call can try again with the same data.
void Preferences::Save() {
    if (keepFile_) return;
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
