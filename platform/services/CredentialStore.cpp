/*
 * Stores secrets in one of two places, fixed at construction: a keyring if one was connected,
 * otherwise a map mirrored to an owner-only file. Get, Set and Remove each try the keyring first
 * and return without touching the file. Storage errors in these calls are logged, not thrown, so
 * callers can't tell a failed write from a good one.
 */
#include "platform/services/CredentialStore.hpp"

#include <stdexcept>

#include "platform/core/Log.hpp"
#include "platform/services/Keyring.hpp"

namespace platform {
namespace {
CredentialStore* main_store = nullptr;
constexpr auto kOwnerOnly =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
}  // namespace

CredentialStore::CredentialStore(std::filesystem::path file) : file_(std::move(file)) {
    try {
        entries_ = KeyValueFile::Read(file_);
        // Tighten a file that was left readable by others.
        if (std::filesystem::exists(file_)) std::filesystem::permissions(file_, kOwnerOnly);
    } catch (const std::exception&) {
        // The reason may quote the file's content, so it is not logged.
        Log::Warning("credential store " + file_.string() + " is unreadable; starting empty");
    }
}

// Connect returning null selects the file. With a keyring the private constructor is used, which
// neither reads the file nor changes its permissions.
CredentialStore CredentialStore::ForDesktop(std::filesystem::path file) {
    std::unique_ptr<Keyring> keyring = Keyring::Connect(file.string());
    if (!keyring) return CredentialStore(std::move(file));
    return CredentialStore(std::move(file), std::move(keyring));
}

CredentialStore::CredentialStore(std::filesystem::path file, std::unique_ptr<Keyring> keyring)
    : file_(std::move(file)), keyring_(std::move(keyring)) {}

// Defaulted here rather than in the header, where Keyring is only forward-declared and unique_ptr
// couldn't delete it.
CredentialStore::CredentialStore(CredentialStore&&) noexcept = default;
CredentialStore& CredentialStore::operator=(CredentialStore&&) noexcept = default;
CredentialStore::~CredentialStore() = default;

CredentialStore& CredentialStore::Main() {
    if (!main_store) throw std::logic_error("no credential store is installed");
    return *main_store;
}

// Not owned: the store must outlive its use through Main, and moving it elsewhere doesn't update
// this pointer.
void CredentialStore::SetMain(CredentialStore* store) {
    main_store = store;
}

std::optional<std::string> CredentialStore::Get(const std::string& key) const {
    if (keyring_) {
        try {
            return keyring_->Get(key);
        } catch (const std::exception& error) {
            Log::Error(error.what());
            // A keyring failure looks the same to the caller as a missing key.
            return std::nullopt;
        }
    }
    auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    // An entry of another type than text counts as absent.
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

void CredentialStore::Set(const std::string& key, const std::string& value) {
    if (keyring_) {
        try {
            keyring_->Set(key, value);
        } catch (const std::exception& error) {
            Log::Error(error.what());
        }
        return;
    }
    entries_[key] = value;
    Save();
}

void CredentialStore::Remove(const std::string& key) {
    if (keyring_) {
        try {
            keyring_->Remove(key);
        } catch (const std::exception& error) {
            Log::Error(error.what());
        }
        return;
    }
    // Removing an unknown key leaves the file unwritten.
    if (entries_.erase(key)) Save();
}

void CredentialStore::Save() {
    try {
        KeyValueFile::Write(file_, entries_, kOwnerOnly);
    } catch (const std::exception&) {
        // The exception's text is left out, as it might quote an entry. The change remains in
        // memory and goes out with the next successful save.
        Log::Error("saving the credential store " + file_.string() + " failed");
    }
}

}  // namespace platform
