/*
 * Checks the DropboxSync component itself: what it logs, where its token comes from, how Main
 * finds it in a scene, and that the scene's frames run its main-thread queue. LogLines stands in
 * for the log's sink while a test runs, so each test creates it before the calls whose lines it
 * compares. The log sink and the main credential store are shared by the whole process, so the
 * tests put them back before their local objects go.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "PrimitiveCalls.hpp"
#include "platform/core/Log.hpp"
#include "platform/services/CredentialStore.hpp"

namespace {

using DBXSync::DropboxSync;

// Collects the engine's log lines while it lives.
class LogLines {
  public:
    LogLines() {
        // The sink holds this object's address, so the object must stay where it is until the
        // destructor puts the former sink back. Nested collectors must end in reverse order of
        // creation.
        _previous = platform::Log::SetSink([this](platform::LogLevel level, std::string_view text) {
            std::lock_guard lock(_mutex);
            _lines.push_back(std::string(platform::LogLevelName(level)) + ": " + std::string(text));
        });
    }
    ~LogLines() { platform::Log::SetSink(_previous); }
    std::vector<std::string> Lines() {
        // Lines may come in from other threads, so the list is copied under the lock and the
        // caller gets a snapshot.
        std::lock_guard lock(_mutex);
        return _lines;
    }

  private:
    std::mutex _mutex;
    std::vector<std::string> _lines;
    platform::Log::Sink _previous;
};

TEST(DropboxSyncLog, OnlyWarningsAndErrorsArePrintedWithThePrefix) {
    LogLines log;
    // Built on its own and not added to a scene. The exact list below also shows that this logs no
    // version line.
    const DropboxSync sync;
    sync.Log("debug detail");
    sync.LogWarning("careful");
    sync.LogError("broken");
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               std::string(platform::LogLevelName(platform::LogLevel::Warning)) +
                                   ": [DropboxSync] careful",
                               std::string(platform::LogLevelName(platform::LogLevel::Error)) +
                                   ": [DropboxSync] broken"}));
}

TEST(DropboxSyncComponent, CreationReadsTheTokenFromTheCredentialStoreAndAnnouncesItself) {
    platform::TemporaryFolder folder;
    platform::CredentialStore credentials(folder.path() / "credentials");
    // The store is registered by address, so it is taken out again below, before the local object
    // is destroyed.
    platform::CredentialStore::SetMain(&credentials);
    platform::Scene scene;
    LogLines log;
    auto* without = scene.CreateObject("a")->AddComponent<DropboxSync>();
    // With nothing stored, the token is this placeholder and not an empty string.
    EXPECT_EQ(without->DropboxAccessToken(), "<SET AN OAUTH CODE>");
    // Stored after the first component exists, so the second shows that the token is read at
    // creation.
    credentials.Set("DropboxAccessToken", "stored-token-0123456789");
    auto* with = scene.CreateObject("b")->AddComponent<DropboxSync>();
    EXPECT_EQ(with->DropboxAccessToken(), "stored-token-0123456789");
    EXPECT_EQ(with->Endpoints().METADATA_ENDPOINT,
              "https://api.dropboxapi.com/2/files/get_metadata");
    EXPECT_EQ(with->Endpoints().DOWNLOAD_FILE_ENDPOINT,
              "https://content.dropboxapi.com/2/files/download");
    platform::CredentialStore::SetMain(nullptr);
    const auto lines = log.Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         std::string(platform::LogLevelName(platform::LogLevel::Info)) +
                             ": DropboxSync v2.0"),
              2);
    // The token must not show up in any log line, so even its beginning is searched for.
    for (const std::string& line : lines) EXPECT_EQ(line.find("stored-token"), std::string::npos);
}

TEST(DropboxSyncComponent, MainFindsTheSceneComponentAndKeepsIt) {
    platform::Scene scene;
    {
        // The inner scope ends the collecting before components are added, whose creation lines
        // would otherwise join the list.
        LogLines log;
        EXPECT_EQ(DropboxSync::Main(), nullptr);
        // The second call logs the error again, so a failed search is not remembered.
        EXPECT_EQ(DropboxSync::Main(), nullptr);
        const std::string error = std::string(platform::LogLevelName(platform::LogLevel::Error)) +
                                  ": DropboxSync script wasn't found on the scene.";
        EXPECT_EQ(log.Lines(), (std::vector<std::string>{error, error}));
    }
    auto* first = scene.CreateObject("sync")->AddComponent<DropboxSync>();
    EXPECT_EQ(DropboxSync::Main(), first);
    auto* second = scene.CreateObject("other")->AddComponent<DropboxSync>();
    // The component found first is kept although another has joined the scene; once it is
    // destroyed, Main searches again and finds the second.
    EXPECT_EQ(DropboxSync::Main(), first);
    scene.DestroyImmediate(first);
    EXPECT_EQ(DropboxSync::Main(), second);
}

// The per-frame step runs what the HTTP threads queued for the main thread.
TEST(DropboxSyncComponent, TheFrameRunsWorkQueuedForTheMainThread) {
    synctest::SyncClient client;
    client.WriteRemoteFile("/a.txt", "a");
    synctest::Handover<std::thread::id> ranOn;
    auto deliver = ranOn.Callback();
    auto layer = client.sync->Requests();
    client.sync->MakeDropboxRequest(
        client.sync->Endpoints().METADATA_ENDPOINT,
        DBXSync::DropboxGetMetadataRequestParams("/a.txt"),
        [layer, deliver](std::string) {
            // Only the queued work feeds the hand-over, so the id that arrives is that of the
            // thread running the queue, not of the thread that got the response. If the request
            // failed, nothing would arrive and AwaitFrames would throw after 30 seconds.
            layer->QueueOnMainThread([deliver] { deliver(std::this_thread::get_id()); });
        },
        {}, {});
    EXPECT_EQ(client.AwaitFrames(ranOn), std::this_thread::get_id());
}

}  // namespace
