#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include "CacheSupport.hpp"
#include "sync/cache/CacheNames.hpp"
#include "sync/cache/LocalCache.hpp"
#include "sync/util/DropboxSyncUtils.hpp"

namespace {

namespace fs = std::filesystem;

// A child process syncing a folder is killed at random moments; after each kill every file
// that counts as cached has exactly the content hash its metadata records, and after one more
// whole sync every file is cached with the store's content and no temporary file is left.
TEST(CacheCrash, EveryCachedFileMatchesItsRecordAfterEachKill) {
    synctest::SyncClient client;
    platform::TemporaryFolder data;
    std::mt19937 random(20261223);
    auto content = [&](std::size_t size) {
        std::string bytes(size, '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        return bytes;
    };
    constexpr int kFiles = 24;
    std::vector<std::size_t> sizes;
    for (int i = 0; i < kFiles; ++i) {
        sizes.push_back(1024 + random() % (96 * 1024));
        client.WriteRemoteFile("/many/" + std::to_string(i) + ".bin", content(sizes.back()));
    }
    const DBXSync::Cache::LocalCache cache(data.path(), testsupport::kToken, DBXSync::DropboxSyncLog());
    auto startChild = [&](const char* mode = nullptr) {
        const pid_t child = fork();
        if (child == 0) {
            execl(SYNC_CRASH_CHILD, SYNC_CRASH_CHILD, client.store.Url().c_str(),
                  client.store.CaFile().c_str(), client.probe.Url().c_str(), data.path().c_str(),
                  testsupport::kToken, "/many", mode, static_cast<char*>(nullptr));
            _exit(127);
        }
        return child;
    };
    auto killChild = [](pid_t child) {
        ::kill(child, SIGKILL);
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        return WIFSIGNALED(status);
    };
    // The kills land within the time one whole sync takes here, so that a slow or busy
    // machine still sees copies and metadata being written when the signal comes.
    const auto warmUpStart = std::chrono::steady_clock::now();
    const pid_t warmUp = startChild();
    ASSERT_GE(warmUp, 0);
    auto allCached = [&] {
        for (int i = 0; i < kFiles; ++i) {
            if (!cache.IsFileCached("/many/" + std::to_string(i) + ".bin")) return false;
        }
        return true;
    };
    while (!allCached() && std::chrono::steady_clock::now() - warmUpStart < std::chrono::minutes(2)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto wholeSync = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - warmUpStart);
    ASSERT_TRUE(killChild(warmUp)) << "the child ended by itself";
    ASSERT_TRUE(allCached()) << "the first sync did not finish in two minutes";
    const auto window = std::max<long>(20, wholeSync.count());
    int checked = 0;
    for (int kill = 0; kill < 50; ++kill) {
        // Some files change, half of them keeping their length, so that a length check alone
        // would not tell an old record from a new copy.
        for (int change = 0; change < 4; ++change) {
            const int file = static_cast<int>(random() % kFiles);
            if (random() % 2 == 0) sizes[file] = 1024 + random() % (96 * 1024);
            client.WriteRemoteFile("/many/" + std::to_string(file) + ".bin", content(sizes[file]));
        }
        const pid_t child = startChild();
        ASSERT_GE(child, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % window));
        ASSERT_TRUE(killChild(child)) << "the child ended by itself";

        const fs::path folder = cache.GetPathInCache("/many");
        if (!fs::exists(folder)) continue;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().extension() != ".dbxsync") continue;
            const auto metadata = DBXSync::Cache::LocalCache::ParseLocalMetadata(entry.path());
            ASSERT_TRUE(metadata) << "a metadata file is unreadable: " << entry.path();
            if (!cache.IsFileCached(*metadata->path)) continue;
            EXPECT_EQ(DBXSync::Utils::DropboxSyncUtils::GetDropboxContentHashForFile(
                          cache.GetPathInCache(*metadata->path)),
                      metadata->contentHash)
                << *metadata->path << " after kill " << kill;
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);

    const pid_t last = startChild("once");
    ASSERT_GE(last, 0);
    int status = 0;
    ASSERT_EQ(waitpid(last, &status, 0), last);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the last sync failed";
    for (const auto& entry : fs::directory_iterator(cache.GetPathInCache("/many"))) {
        EXPECT_FALSE(DBXSync::Cache::CacheNames::IsTemporaryName(entry.path().filename().string()))
            << entry.path();
    }
    for (int i = 0; i < kFiles; ++i) {
        const std::string path = "/many/" + std::to_string(i) + ".bin";
        EXPECT_TRUE(cache.IsFileCached(path)) << path;
        EXPECT_EQ(synctest::ReadFile(cache.GetPathInCache(path)),
                  synctest::ReadFile(client.store.Root() / "many" / (std::to_string(i) + ".bin")))
            << path;
    }
}

}  // namespace
