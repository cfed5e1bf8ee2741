#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

#include "CacheSupport.hpp"

// Sequences that try to break the cache's rule: a file counts as cached only when its copy is
// exactly the content its record describes.
namespace {

namespace fs = std::filesystem;
using DBXSync::FileChanges;
using DBXSync::Model::DBXError;
using DBXSync::Model::DBXFileChange;
using DBXSync::Model::DBXFileChangeType;
using synctest::Answers;
using synctest::Described;
using synctest::Handover;
using synctest::Text;

struct SyncRun {
    FileChanges plan;
    std::vector<std::string> failed;
    std::optional<DBXError> error;
};

class CacheTrust : public testing::Test, public synctest::CacheFixture {
  protected:
    SyncRun Sync(const std::string& folder) {
        auto run = std::make_shared<SyncRun>();
        Handover<bool> finished;
        auto done = finished.Callback();
        DBXSync::FolderSyncListener listener{
            [run](const FileChanges& plan) { run->plan = plan; },
            [run](const DBXFileChange& change, const DBXError&) {
                run->failed.push_back(change.file.path.value_or(""));
            }};
        CacheFixture::Sync().Engine()->SyncFolderFromDropbox(
            folder, listener, [done] { done(true); }, {},
            [run, done](DBXError error) {
                run->error = std::move(error);
                done(false);
            });
        client.AwaitFrames(finished);
        return *run;
    }

    FileChanges CheckFolder(const std::string& path) {
        Answers<FileChanges> checked;
        CacheFixture::Sync().FolderGetRemoteChanges(path, checked.Callback(), true);
        AwaitAnswers(checked);
        EXPECT_FALSE(checked.At(0).error);
        return checked.At(0).data;
    }

    DBXFileChangeType CheckFile(const std::string& path) {
        Handover<DBXFileChangeType> checked;
        auto deliver = checked.Callback();
        CacheFixture::Sync().FileGetRemoteChanges(
            path, [deliver](DBXFileChange change) { deliver(change.changeType); },
            [deliver](DBXError) { deliver(DBXFileChangeType::None); }, true);
        return checked.Wait();
    }

};

using Plan = std::vector<std::string>;

// A check that saw a change and downloaded nothing leaves the copy outdated: the change is
// reported once, the copy is not served as cached, and the next sync brings it in.
TEST_F(CacheTrust, AChangeSeenByACheckIsReportedOnceAndNeverServedStale) {
    client.WriteRemoteFile("/f/a.txt", "one");
    EXPECT_EQ(Described(Sync("/f").plan), Plan{"Added /f/a.txt"});

    client.WriteRemoteFile("/f/a.txt", "two");
    EXPECT_EQ(Described(CheckFolder("/f")), Plan{"Modified /f/a.txt"});
    EXPECT_TRUE(CheckFolder("/f").empty());
    EXPECT_FALSE(CacheFixture::Sync().IsFileCached("/f/a.txt"));
    EXPECT_EQ(Text(Get("/f/a.txt", true).data), "two");

    client.WriteRemoteFile("/f/a.txt", "three");
    EXPECT_EQ(CheckFile("/f/a.txt"), DBXFileChangeType::Modified);
    EXPECT_EQ(CheckFile("/f/a.txt"), DBXFileChangeType::None);
    Answers<std::string> located;
    CacheFixture::Sync().GetFileAsLocalCachedPath("/f/a.txt", located.Callback(), {}, true);
    AwaitAnswers(located);
    EXPECT_EQ(synctest::ReadFile(located.At(0).data), "three");

    client.WriteRemoteFile("/f/a.txt", "four");
    EXPECT_EQ(Described(CheckFolder("/f")), Plan{"Modified /f/a.txt"});
    EXPECT_EQ(Described(Sync("/f").plan), Plan{"Modified /f/a.txt"});
    EXPECT_EQ(synctest::ReadFile(CacheFixture::Sync().GetPathInCache("/f/a.txt")), "four");
    EXPECT_TRUE(Sync("/f").plan.empty());
}

// The store going back to the copy's content makes the copy current again.
TEST_F(CacheTrust, AStoreThatGoesBackToTheCopysContentMakesItCachedAgain) {
    client.WriteRemoteFile("/f/a.txt", "one");
    Sync("/f");
    client.WriteRemoteFile("/f/a.txt", "two");
    CheckFolder("/f");
    client.WriteRemoteFile("/f/a.txt", "one");
    EXPECT_EQ(Described(CheckFolder("/f")), Plan{"Modified /f/a.txt"});
    EXPECT_TRUE(CacheFixture::Sync().IsFileCached("/f/a.txt"));
}

TEST_F(CacheTrust, ADeletionIsReportedOnceAndARestoredFileComesBack) {
    client.WriteRemoteFile("/f/a.txt", "same");
    client.WriteRemoteFile("/f/b.txt", "other");
    Sync("/f");
    RemoveRemoteFile("/f/a.txt");
    EXPECT_EQ(Described(Sync("/f").plan), Plan{"Deleted /f/a.txt"});
    EXPECT_FALSE(fs::exists(CacheFixture::Sync().GetPathInCache("/f/a.txt")));
    EXPECT_TRUE(Sync("/f").plan.empty());

    client.WriteRemoteFile("/f/a.txt", "same");
    EXPECT_EQ(Described(Sync("/f").plan), Plan{"Added /f/a.txt"});
    EXPECT_EQ(synctest::ReadFile(CacheFixture::Sync().GetPathInCache("/f/a.txt")), "same");
    EXPECT_TRUE(CacheFixture::Sync().IsFileCached("/f/a.txt"));
}

// A copy removed by hand is brought back although its record is current.
TEST_F(CacheTrust, ASyncBringsBackACopyThatIsMissing) {
    client.WriteRemoteFile("/f/a.txt", "a");
    Sync("/f");
    fs::remove(CacheFixture::Sync().GetPathInCache("/f/a.txt"));
    EXPECT_EQ(Described(Sync("/f").plan), Plan{"Added /f/a.txt"});
    EXPECT_TRUE(CacheFixture::Sync().IsFileCached("/f/a.txt"));
}

// Every name the store allows caches, beside every other: names that end in the record
// suffix, and names up to the longest a file system takes.
TEST_F(CacheTrust, AnyNameCachesAndNoRemoteFileIsTakenForARecord) {
    const std::vector<std::string> names = {
        "x",
        "x.dbxsync",
        "x.dbxsync~",
        "x.dbxsync.dbxsync",
        std::string(243, 'l'),
        std::string(244, 'm'),
        std::string(247, 'n'),
        std::string(248, 'o'),
        std::string(255, 'p'),
        std::string(246, 'q') + ".dbxsync",
        std::string(252, 'r') + "\xc3\xa9",
    };
    for (const std::string& name : names) client.WriteRemoteFile("/f/" + name, "content of " + name);
    const SyncRun first = Sync("/f");
    EXPECT_FALSE(first.error) << first.error->ErrorDescription();
    EXPECT_EQ(first.plan.size(), names.size());
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        const std::string path = "/f/" + name;
        EXPECT_TRUE(CacheFixture::Sync().IsFileCached(path));
        EXPECT_EQ(synctest::ReadFile(CacheFixture::Sync().GetPathInCache(path)), "content of " + name);
        EXPECT_LE(CacheFixture::Sync().GetMetadataFilePath(path).filename().string().size(), 255u);
    }
    EXPECT_TRUE(CheckFolder("/f").empty());
    EXPECT_TRUE(Sync("/f").plan.empty());
}

// One file that cannot be cached is reported; the others still come.
TEST_F(CacheTrust, AFileThatFailsInAFolderSyncIsReportedAndTheOthersCome) {
    for (const char* path : {"/f/1.txt", "/f/2.txt", "/f/3.txt"}) client.WriteRemoteFile(path, path);
    client.AddFault("html500:/2/files/download:1");
    const SyncRun run = Sync("/f");
    ASSERT_TRUE(run.error);
    ASSERT_EQ(run.failed.size(), 1u);
    int cached = 0;
    for (const char* path : {"/f/1.txt", "/f/2.txt", "/f/3.txt"}) {
        cached += CacheFixture::Sync().IsFileCached(path);
    }
    EXPECT_EQ(cached, 2);
    EXPECT_EQ(Described(Sync("/f").plan), Plan{"Added " + run.failed[0]});
}

// Temporary files: none for a download that fails before its body, and the leftovers of a
// process that has ended are removed by the next sync, while a running one's stay.
TEST_F(CacheTrust, TemporaryFilesAreMadeLateAndLeftoversOfEndedProcessesRemoved) {
    client.WriteRemoteFile("/f/a.txt", "a");
    Sync("/f");
    const fs::path folder = CacheFixture::Sync().GetPathInCache("/f");
    auto regularFiles = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    client.WriteRemoteFile("/f/b.txt", "b");
    client.AddFault("html500:/2/files/download:1");
    EXPECT_TRUE(Sync("/f").error);
    EXPECT_EQ(regularFiles(), (Plan{"a.txt", "a.txt.dbxsync"}));

    // A process id no process has: the kernel's limit is far below it.
    const std::string ended = ".~rfsync-2000000000-00000001";
    const std::string running = ".~rfsync-" + std::to_string(::getpid()) + "-00000001";
    for (const std::string& name : {ended, running}) std::ofstream(folder / name) << "partial";
    EXPECT_FALSE(Sync("/f").error);
    EXPECT_EQ(regularFiles(), (Plan{running, "a.txt", "a.txt.dbxsync", "b.txt", "b.txt.dbxsync"}));
}

}  // namespace
