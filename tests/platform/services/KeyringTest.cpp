// Runs under run-with-keyring.sh: a Secret Service of its own in a temporary home.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/services/CredentialStore.hpp"

namespace {

namespace fs = std::filesystem;
using platform::CredentialStore;

// Distinctive enough that a hit in the byte search means this very token was written.
const std::string kSecret = "sl.keyring-test-token-0123456789";

// HOME has to be set. The disk search below walks this whole tree, so it relies on a small home
// made for the run.
fs::path Home() {
    return std::getenv("HOME");
}

// Every file under `folder` whose bytes contain `text`.
std::vector<fs::path> FilesContaining(const fs::path& folder, const std::string& text) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // Folders, sockets and pipes are passed over; reading a pipe could block the test.
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string content((std::istreambuf_iterator<char>(in)), {});
        if (content.find(text) != std::string::npos) found.push_back(entry.path());
    }
    return found;
}

TEST(Keyring, TheTokenLivesInTheSecretServiceAndNowhereOnDisk) {
    const fs::path file = Home() / "data" / "ringfall" / "credentials";
    {
        // The block ends this store's life before the token is read back, so the value has to come
        // from the service and not from the object's memory.
        CredentialStore store = CredentialStore::ForDesktop(file);
        ASSERT_TRUE(store.InSecretService());
        EXPECT_FALSE(store.Get("DropboxAccessToken"));
        store.Set("DropboxAccessToken", kSecret);
    }
    EXPECT_EQ(CredentialStore::ForDesktop(file).Get("DropboxAccessToken"), kSecret);
    EXPECT_FALSE(fs::exists(file));
    // Looks for the plain bytes of the token under any file name, which also covers files that a
    // keyring service keeps in this home.
    EXPECT_EQ(FilesContaining(Home(), kSecret), std::vector<fs::path>{});

    // Another data folder has secrets of its own.
    EXPECT_FALSE(
        CredentialStore::ForDesktop(Home() / "other" / "credentials").Get("DropboxAccessToken"));

    // Removal and the check after it use separate stores, so the removal must have reached the
    // service.
    CredentialStore::ForDesktop(file).Remove("DropboxAccessToken");
    EXPECT_FALSE(CredentialStore::ForDesktop(file).Get("DropboxAccessToken"));
}

TEST(Keyring, WithoutASessionBusTheOwnerOnlyFileServes) {
    // Copied into strings before the environment changes, because a pointer from getenv may not
    // stay valid after it. Both variables must be set on entry.
    const std::string address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // The runtime folder is redirected as well: a D-Bus client without the address may still find
    // the session bus through the socket in that folder.
    const std::string runtime = std::getenv("XDG_RUNTIME_DIR");
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::setenv("XDG_RUNTIME_DIR", (Home() / "no-bus").c_str(), 1);
    const fs::path file = Home() / "file-store" / "credentials";
    {
        CredentialStore store = CredentialStore::ForDesktop(file);
        EXPECT_FALSE(store.InSecretService());
        store.Set("DropboxAccessToken", kSecret);
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    // The bus settings are back by now, yet this constructor is given the file alone, so finding
    // the token shows that the fallback wrote it there.
    EXPECT_EQ(CredentialStore(file).Get("DropboxAccessToken"), kSecret);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
