#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "CacheSupport.hpp"

namespace {

namespace fs = std::filesystem;
using DBXSync::Bytes;
using DBXSync::ChangesCallbackRef;
using DBXSync::DropboxRequestResult;
using DBXSync::FileChanges;
using DBXSync::Model::DBXError;
using DBXSync::Model::DBXErrorType;
using DBXSync::Model::DBXFileChange;
using DBXSync::Model::DBXFileChangeType;
using synctest::Answers;
using synctest::Described;
using synctest::Handover;
using synctest::Text;

class Changes : public testing::Test, public synctest::CacheFixture {
  protected:
    // One file check, saving what it saw, as the periodic check does.
    std::optional<DBXFileChange> CheckFile(const std::string& path) {
        // Both outcomes share one optional: a change fills it and an error leaves it empty. A
        // caller that dereferences the result relies on the check having succeeded.
        Handover<std::optional<DBXFileChange>> checked;
        auto deliver = checked.Callback();
        Sync().FileGetRemoteChanges(
            path, [deliver](DBXFileChange change) { deliver(std::move(change)); },
            [deliver](DBXError) { deliver(std::nullopt); }, true);
        return checked.Wait();
    }

    // Saving makes each check the baseline of the next one, so calling this twice on an unchanged
    // folder gives an empty second list.
    FileChanges CheckFolder(const std::string& path, bool save = true) {
        Answers<FileChanges> checked;
        Sync().FolderGetRemoteChanges(path, checked.Callback(), save);
        AwaitAnswers(checked);
        EXPECT_FALSE(checked.At(0).error);
        return checked.At(0).data;
    }
};

// With updates on, a remote change seen by the periodic check (on the manual clock) brings a
// second answer with the new content; a remote deletion brings the "is removed" answer.
TEST_F(Changes, AReceiveUpdatesRetrievalHearsOfChangesAndDeletion) {
    client.WriteRemoteFile("/catalog.json", "[1]");
    Answers<Bytes> answers;
    // Nothing is cached yet, so preferring the cache still ends in a download. The last argument
    // keeps the retrieval listening after its first answer.
    Sync().GetFileAsBytes("/catalog.json", answers.Callback(), {}, true, false, true);
    AwaitAnswers(answers);
    EXPECT_EQ(Text(answers.At(0).data), "[1]");

    client.WriteRemoteFile("/catalog.json", "[1,2]");
    // The count runs from the start of the retrieval, so 2 means one answer beyond the one already
    // checked. The frames run while waiting also bring the periodic check round.
    AwaitAnswers(answers, 2);
    ASSERT_FALSE(answers.At(1).error);
    EXPECT_EQ(Text(answers.At(1).data), "[1,2]");

    RemoveRemoteFile("/catalog.json");
    AwaitAnswers(answers, 3);
    ASSERT_TRUE(answers.At(2).error);
    EXPECT_EQ(answers.At(2).error->ErrorType(), DBXErrorType::RemotePathNotFound);
    EXPECT_EQ(answers.At(2).error->ErrorDescription(), "File /catalog.json is removed on remote");
    // A remote deletion removes the cached copy but keeps the metadata record, now marked as
    // deleted.
    EXPECT_TRUE(Sync().GetLocalMetadataForFile("/catalog.json")->deletedOnRemote);
    EXPECT_FALSE(fs::exists(Sync().GetPathInCache("/catalog.json")));
    // Eight seconds are longer than the seven-second period, so at least one more check falls
    // within them.
    client.RunFrames(8, 0.05f);  // the next cycle finds nothing new
    EXPECT_EQ(answers.Count(), 3u);
}

TEST_F(Changes, AFileCheckFollowsModificationDeletionAndReappearance) {
    client.WriteRemoteFile("/a.txt", "one");
    EXPECT_EQ(CheckFile("/never.txt"), std::nullopt);  // never existed: the store's error
    EXPECT_EQ(CheckFile("/a.txt")->changeType, DBXFileChangeType::Added);
    EXPECT_EQ(CheckFile("/a.txt")->changeType, DBXFileChangeType::None);
    ASSERT_FALSE(Get("/a.txt").error);
    client.WriteRemoteFile("/a.txt", "two");
    // Reported once; from then on the stale copy no longer counts as cached.
    EXPECT_EQ(CheckFile("/a.txt")->changeType, DBXFileChangeType::Modified);
    EXPECT_FALSE(Sync().IsFileCached("/a.txt"));
    EXPECT_EQ(CheckFile("/a.txt")->changeType, DBXFileChangeType::None);
    RemoveRemoteFile("/a.txt");
    const auto deleted = CheckFile("/a.txt");
    EXPECT_EQ(deleted->changeType, DBXFileChangeType::Deleted);
    EXPECT_TRUE(deleted->file.deletedOnRemote);
    EXPECT_EQ(CheckFile("/a.txt")->changeType, DBXFileChangeType::None);

    Handover<bool> updated;
    auto done = updated.Callback();
    Sync().UpdateFileFromRemote("/a.txt", [done] { done(true); }, {},
                                [done](DBXError) { done(false); });
    EXPECT_TRUE(updated.Wait());
    EXPECT_FALSE(fs::exists(Sync().GetPathInCache("/a.txt")));

    client.WriteRemoteFile("/a.txt", "back");
    EXPECT_EQ(CheckFile("/a.txt")->changeType, DBXFileChangeType::Added);
}

TEST_F(Changes, AFolderCheckListsAdditionsAndModificationsBeforeDeletions) {
    for (const char* path : {"/f/gone.txt", "/f/kept.txt", "/f/changed.txt"}) {
        client.WriteRemoteFile(path, path);
    }
    // Nothing is recorded for the folder yet, so all three files count as changes, and this check
    // saves them as the baseline.
    EXPECT_EQ(CheckFolder("/f").size(), 3u);
    for (const char* path : {"/f/gone.txt", "/f/kept.txt", "/f/changed.txt"}) {
        ASSERT_FALSE(Get(path).error);
    }
    RemoveRemoteFile("/f/gone.txt");
    client.WriteRemoteFile("/f/changed.txt", "new content");
    client.WriteRemoteFile("/f/sub/new.txt", "new");
    const auto changes = Described(CheckFolder("/f"));
    ASSERT_EQ(changes.size(), 3u);
    // Only the deletion has a fixed place, at the end. The order of the other two is left open, so
    // they are searched for.
    EXPECT_EQ(changes.back(), "Deleted /f/gone.txt");
    EXPECT_NE(std::find(changes.begin(), changes.end(), "Modified /f/changed.txt"), changes.end());
    EXPECT_NE(std::find(changes.begin(), changes.end(), "Added /f/sub/new.txt"), changes.end());
    // The previous check saved what it saw, so even the modified file, whose cached copy is still
    // stale, is no longer listed. A check of that single file would go on reporting it.
    EXPECT_TRUE(CheckFolder("/f").empty());
}

TEST_F(Changes, SubscriptionsAreEntriesPerCallAndUnsubscribingFollowsThePathRules) {
    auto& engine = *Sync().Engine();
    Sync().SubscribeToFileChanges("/Docs/A.txt", [](DBXFileChange) {});
    Sync().SubscribeToFileChanges("/docs/a.txt", [](DBXFileChange) {});
    EXPECT_EQ(engine.SubscriptionCount(), 2u);
    // Outer spaces, doubled slashes, letter case and the trailing slash don't matter for the
    // match, so this one call removes both entries.
    Sync().UnsubscribeAllFromChangesOnPath("  //DOCS//a.txt/ ");
    EXPECT_EQ(engine.SubscriptionCount(), 0u);

    client.WriteRemoteFile("/f/a.txt", "a");
    std::atomic<int> first{0};
    std::atomic<int> second{0};
    // The callbacks are kept in shared pointers so that the same object can be named again when
    // unsubscribing.
    auto onFirst = std::make_shared<const DBXSync::ChangesCallback>([&](const FileChanges&) { ++first; });
    auto onSecond = std::make_shared<const DBXSync::ChangesCallback>([&](const FileChanges&) { ++second; });
    // Two entries of one path; the first keyed as a file, so that its check (a folder read as
    // a file fails) saves nothing that would hide the change from the second.
    Sync().SubscribeToChanges(std::make_shared<DBXSync::Model::DBXFile>("/F"), onFirst);
    Sync().SubscribeToFolderChanges("/f/", onSecond);
    // Only the first entry of the path is looked at: the second's callback stays.
    Sync().UnsubscribeFromChangesOnPath("/f", onSecond);
    // Taking a callback off leaves its entry in place, which is why the count stays at 2.
    Sync().UnsubscribeFromChangesOnPath("/f", onFirst);
    EXPECT_EQ(engine.SubscriptionCount(), 2u);
    client.RunFrames(1, 0.05f);  // the first frame's check reports the folder's files as added
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (second == 0 && std::chrono::steady_clock::now() < end) client.RunFrames(0.1, 0.05f);
    EXPECT_EQ(first.load(), 0);
    EXPECT_EQ(second.load(), 1);
}

// The check runs on the first frame and then once per 7 s of unscaled time.
TEST_F(Changes, ThePeriodicCheckRunsEverySevenSecondsOfUnscaledTime) {
    client.WriteRemoteFile("/a.txt", "a");
    Sync().SubscribeToFileChanges("/a.txt", [](DBXFileChange) {});
    auto served = [&] { return client.Served("/2/files/get_metadata"); };
    client.scene.Frame(0.02f);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (served() < 1 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(served(), 1);
    client.RunFrames(6.8, 0.25f);
    // A check of our own, asked now, queues behind any check those frames started on the same
    // request layer: its answer stands for the store having seen them, without a sleep.
    CheckFile("/a.txt");
    EXPECT_EQ(served(), 2) << "no periodic check before 7 s";
    client.RunFrames(0.5, 0.25f);
    while (served() < 3 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(served(), 3);
}

// Collects what one folder sync reports. The callbacks hold a reference to it, so it must outlive
// the sync. The counters are atomic and progress has a mutex because callbacks and test may run on
// different threads.
struct SyncOutcome {
    std::atomic<int> successes{0};
    std::atomic<int> errors{0};
    std::mutex mutex;
    std::vector<double> progress;
    Handover<bool> finished;
};

void StartSync(DBXSync::DropboxSync& sync, const std::string& folder, SyncOutcome& outcome) {
    auto done = outcome.finished.Callback();
    sync.SyncFolderFromDropbox(
        folder,
        [&outcome, done] {
            // Counted before done is called, so a test released by finished already sees the new
            // count.
            ++outcome.successes;
            done(true);
        },
        [&outcome](double fraction) {
            std::lock_guard lock(outcome.mutex);
            outcome.progress.push_back(fraction);
        },
        [&outcome, done](DBXError) {
            ++outcome.errors;
            done(false);
        });
}

TEST_F(Changes, AFolderSyncReportsProgressAcrossItsChanges) {
    for (const char* path : {"/s/1.bin", "/s/2.bin", "/s/3.bin", "/s/4.bin"}) {
        client.WriteRemoteFile(path, std::string(300 * 1024, 'x'));
    }
    SyncOutcome outcome;
    StartSync(Sync(), "/s", outcome);
    EXPECT_TRUE(client.AwaitFrames(outcome.finished));
    std::lock_guard lock(outcome.mutex);
    ASSERT_FALSE(outcome.progress.empty());
    // Equal neighbours count as sorted: progress may stand still but not go back.
    EXPECT_TRUE(std::is_sorted(outcome.progress.begin(), outcome.progress.end()));
    // Each file's whole download is its own quarter: the third's half is 0.625.
    for (double end : {0.25, 0.5, 0.75, 1.0}) {
        // Searching for exact values works because quarters have an exact binary representation.
        EXPECT_NE(std::find(outcome.progress.begin(), outcome.progress.end(), end),
                  outcome.progress.end())
            << end;
    }
    for (const char* path : {"/s/1.bin", "/s/2.bin", "/s/3.bin", "/s/4.bin"}) {
        EXPECT_TRUE(Sync().IsFileCached(path)) << path;
    }
}

TEST_F(Changes, AFolderSyncWhoseSecondDownloadFailsReportsOnceAndBringsTheOthers) {
    for (const char* path : {"/s/1.txt", "/s/2.txt", "/s/3.txt"}) client.WriteRemoteFile(path, path);
    client.AddFault("delay=1:/2/files/download:1");
    client.AddFault("html500:/2/files/download:1");
    SyncOutcome outcome;
    StartSync(Sync(), "/s", outcome);
    EXPECT_FALSE(client.AwaitFrames(outcome.finished));
    client.RunFrames(0.5, 0.02f);
    EXPECT_EQ(outcome.errors.load(), 1);
    EXPECT_EQ(outcome.successes.load(), 0);
    EXPECT_EQ(client.Served("/2/files/download"), 3);
    int cached = 0;
    for (const char* path : {"/s/1.txt", "/s/2.txt", "/s/3.txt"}) cached += Sync().IsFileCached(path);
    EXPECT_EQ(cached, 2);
}

}  // namespace

namespace {

// A folder sync whose download is in flight when its client goes: it reports UserCancelled
// once, its worker ends, and the destruction does not wait for the download's delay.
TEST_F(Changes, AFolderSyncInFlightEndsCancelledWhenItsClientGoes) {
    for (const char* path : {"/s/1.txt", "/s/2.txt"}) client.WriteRemoteFile(path, path);
    client.AddFault("delay:/2/files/download:*");
    SyncOutcome outcome;
    StartSync(Sync(), "/s", outcome);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Runs frames until the store has counted the download, so that the client is destroyed with
    // the transfer under way and not before it began.
    while (client.Served("/2/files/download") == 0 && std::chrono::steady_clock::now() < end) {
        client.scene.Frame(0.02f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(client.Served("/2/files/download"), 1);
    client.scene.DestroyImmediate(client.sync);
    // No frame has run since the destruction, so the cancellation must have been reported before
    // DestroyImmediate returned.
    ASSERT_TRUE(outcome.finished.Arrived());
    EXPECT_EQ(outcome.errors.load(), 1);
    EXPECT_EQ(outcome.successes.load(), 0);
    // One more frame without the client brings out any work that still refers to it.
    client.scene.Frame(0.02f);
}

// The next file is asked for while a small one downloads (after a large one has), yet the store
// never serves two downloads at once, a retried one included, and each download has a probe of
// its own.
TEST_F(Changes, AFolderSyncDownloadsOneFileAtATimeEachAfterItsOwnProbe) {
    constexpr int kFiles = 12;
    for (int i = 0; i < kFiles; ++i) {
        const std::size_t size = i % 5 == 2 ? 3 << 19 : 100;
        client.WriteRemoteFile("/one/" + std::to_string(i) + ".txt", std::string(size, 'a' + i));
    }
    DBXSync::DropboxSync* retrying = client.AddClient(
        [](DBXSync::DropboxSyncSettings& settings) { settings.maxRetries = 1; });
    client.AddFault("ratelimit=0:/2/files/download:1:4");
    client.AddFault("delay=30:/2/files/download:*");
    const int probesBefore = client.probe.Probes();
    SyncOutcome outcome;
    StartSync(*retrying, "/one", outcome);
    EXPECT_TRUE(client.AwaitFrames(outcome.finished));
    EXPECT_EQ(outcome.successes.load(), 1);
    EXPECT_EQ(client.Served("/2/files/download"), kFiles + 1);
    EXPECT_EQ(client.PeakInFlight(), 1);
    // The listing's page and each file's download; the clients' connection watchers probe too.
    EXPECT_GE(client.probe.Probes() - probesBefore, 1 + kFiles);
    for (int i = 0; i < kFiles; ++i) {
        EXPECT_TRUE(retrying->IsFileCached("/one/" + std::to_string(i) + ".txt")) << i;
    }
}

// Every request of a sync is probed first; with the store's own page as the probe, the store
// sees every connection of the sync, and a few serve all of its requests. Every third file is
// empty: an empty answer must end by its length too, not by closing its connection.
TEST_F(Changes, AFolderSyncOfManyFilesKeepsToAFewConnections) {
    constexpr int kFiles = 150;
    for (int i = 0; i < kFiles; ++i) {
        client.WriteRemoteFile("/many/" + std::to_string(i) + ".txt",
                               std::string(i % 3 == 0 ? 0 : 2048, 'a' + i % 26));
    }
    DBXSync::DropboxSync* probed = client.AddClient([&](DBXSync::DropboxSyncSettings& settings) {
        settings.probeUrl = client.store.Url() + "/ping";
    });
    SyncOutcome outcome;
    StartSync(*probed, "/many", outcome);
    EXPECT_TRUE(client.AwaitFrames(outcome.finished));
    EXPECT_EQ(client.Served("/2/files/download"), kFiles);
    EXPECT_GT(client.Served("/ping"), kFiles);
    EXPECT_LE(client.Connections(), 4);
    for (int i = 0; i < kFiles; i += 37)
        EXPECT_TRUE(probed->IsFileCached("/many/" + std::to_string(i) + ".txt"));
}

}  // namespace
