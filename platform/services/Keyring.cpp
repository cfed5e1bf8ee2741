/*
 * Wraps libsecret's blocking calls in a small store of secrets. Connect is the only way to get an
 * instance and gives null, not an exception, when no service can be reached. After that each call
 * looks up items by the same pair of attributes, store name and key, and turns a GLib error into
 * an exception. The calls wait for the service, so they can hold up the calling thread.
 */
#include "platform/services/Keyring.hpp"

#include <libsecret/secret.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace platform {
namespace {

// Static, so the address handed to libsecret stays valid after the return. The entry with a null
// name ends the attribute list.
const SecretSchema* Schema() {
    static const SecretSchema schema = {"ringfall.Credential",
                                        SECRET_SCHEMA_NONE,
                                        {
                                            {"store", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                            {"key", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                        },
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return &schema;
}

// Throws the GLib error's message, which names the failure and never the secret.
void ThrowIf(GError* error, const std::string& what) {
    if (!error) return;
    // The message belongs to the error, so it is copied before the error is freed.
    const std::string message = what + ": " + error->message;
    g_error_free(error);
    throw std::runtime_error(message);
}

// Without an address or the usual socket there is no session bus, and asking GLib for one would
// try to start a bus of its own.
bool SessionBusExists() {
    // A variable that is set but empty counts as no address.
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) {
        return true;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    // The overload with an error code reports a failed check as false instead of throwing.
    return runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", error);
}

}  // namespace

std::unique_ptr<Keyring> Keyring::Connect(std::string storeName) {
    if (!SessionBusExists()) return nullptr;
    GError* error = nullptr;
    // Opening a session needs an answer from the service itself.
    Keyring* service = nullptr;
    if (::SecretService* proxy =
            secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error)) {
        // Only the answer mattered; this gives back the reference that the call returned.
        g_object_unref(proxy);
        // The constructor is private, so std::make_unique could not call it.
        service = new Keyring(std::move(storeName));
    }
    // The reason is dropped: the caller learns only that there is no keyring.
    if (error) g_error_free(error);
    return std::unique_ptr<Keyring>(service);
}

std::optional<std::string> Keyring::Get(const std::string& key) const {
    GError* error = nullptr;
    gchar* value = secret_password_lookup_sync(Schema(), nullptr, &error, "store",
                                               storeName_.c_str(), "key", key.c_str(), nullptr);
    ThrowIf(error, "reading " + key + " from the Secret Service failed");
    // Null without an error means that no such secret is stored, which is why the error is checked
    // first.
    if (!value) return std::nullopt;
    std::string copy(value);
    // The value was allocated by libsecret and has to be released by its own function, after the
    // copy is made.
    secret_password_free(value);
    return copy;
}

void Keyring::Set(const std::string& key, const std::string& value) {
    GError* error = nullptr;
    const std::string label = "Ringfall " + key;
    // Storing under attributes already in use replaces the old secret. The closing nullptr ends
    // the attribute list.
    secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(),
                               nullptr, &error, "store", storeName_.c_str(), "key", key.c_str(),
                               nullptr);
    ThrowIf(error, "storing " + key + " in the Secret Service failed");
}

void Keyring::Remove(const std::string& key) {
    GError* error = nullptr;
    // Finding nothing to remove sets no error, so removing an absent key succeeds quietly.
    secret_password_clear_sync(Schema(), nullptr, &error, "store", storeName_.c_str(), "key",
                               key.c_str(), nullptr);
    ThrowIf(error, "removing " + key + " from the Secret Service failed");
}

}  // namespace platform
