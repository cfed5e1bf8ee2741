/*
 * Runs the sync client against a test store that is told, fault by fault, to misbehave, and checks
 * that each call ends in a definite error or a whole result. A test writes remote files, adds a
 * fault naming a misbehaviour and the endpoints it applies to, makes the call and waits on a
 * handover for what the callbacks deliver. Where it matters how often the client asked, the
 * store's count of served requests is checked too. Tests that need other bounds or retry limits
 * build their own client, because settings are fixed when it is created.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "OperationsSupport.hpp"
#include "PrimitiveCalls.hpp"

namespace {

using DBXSync::ItemList;
using DBXSync::Model::DBXError;
using DBXSync::Model::DBXErrorType;
using DBXSync::Model::DBXFile;
using DBXSync::Model::DBXFolder;
using synctest::Delivered;
using synctest::Handover;
using synctest::Into;

class HostileStore : public testing::Test, public synctest::OperationsFixture {
  protected:
    // Makes four files in four nested folders, a to d, which are the 8 entries that the listing
    // and the tree are checked for.
    void WriteNestedFolders() {
        for (const char* path : {"/a/b/c/d/1.txt", "/a/b/c/2.txt", "/a/b/3.txt", "/a/4.txt"}) {
            client.WriteRemoteFile(path, path);
        }
    }
};

// Counts files and folders at every depth below `folder`, but not `folder` itself. For the nested
// folders that is 1 in the root, 2 each in a, b and c, and 1 in d, together 8.
std::size_t CountItems(const DBXFolder& folder) {
    std::size_t count = folder.items.size();
    for (const auto& item : folder.items) {
        // The cast gives null for an item that is not a folder, which ends the descent there.
        if (auto child = std::dynamic_pointer_cast<DBXFolder>(item)) count += CountItems(*child);
    }
    return count;
}

TEST_F(HostileStore, DuplicateEntriesAreListedOnceAndOccurOnceInTheTree) {
    WriteNestedFolders();
    client.AddFault("duplicates:/2/files/list_folder*:*");
    // The last argument asks for the entries of subfolders too; the root alone holds just one, the
    // folder a.
    const auto& items = Perform<ItemList>(
        [&](auto& handover) { client.sync->GetFolderItems("/", Into(handover), {}, true); });
    ASSERT_FALSE(items.error);
    EXPECT_EQ(items.data.size(), 8u);
    // The fault is still in force here, so the tree is built from answers with duplicates as well.
    const auto& tree = Perform<std::shared_ptr<DBXFolder>>(
        [&](auto& handover) { client.sync->GetFolderStructure("/", Into(handover)); });
    ASSERT_FALSE(tree.error);
    EXPECT_EQ(CountItems(*tree.data), 8u);
}

TEST_F(HostileStore, ARepeatedCursorEndsTheListingWithAParsingError) {
    client.WriteRemoteFile("/a.txt", "a");
    client.AddFault("loopcursor:/2/files/list_folder*:*");
    const auto& items = Perform<ItemList>(
        [&](auto& handover) { client.sync->GetFolderItems("/", Into(handover)); });
    ASSERT_TRUE(items.error);
    EXPECT_EQ(items.error->ErrorType(), DBXErrorType::ParsingError);
    // The answer to the first continue repeats the cursor, and the listing must end there.
    // Following it once more would show as a second request, and following it for good would never
    // end.
    EXPECT_EQ(client.Served("/2/files/list_folder/continue"), 1);
}

// A store that hands out a new cursor with every page, with or without new entries, is stopped
// at the bounds on pages and entries; a listing that keeps to them, on as many pages as they
// allow, is whole.
TEST(HostileStoreListings, AListingThatNeverEndsIsStoppedAtItsBounds) {
    // With one entry a page, the five files below need exactly five pages and reach both bounds
    // without passing them, which shows that the bounds themselves are still allowed.
    synctest::SyncClient client({"--page-size", "1"}, [](DBXSync::DropboxSyncSettings& settings) {
        settings.bounds.maxListingPages = 5;
        settings.bounds.maxListingEntries = 5;
    });
    const auto list = [&] {
        Handover<Delivered<ItemList>> listed;
        client.sync->GetFolderItems("/", Into(listed));
        return client.AwaitFrames(listed).result;
    };
    for (const char* name : {"/1", "/2", "/3", "/4", "/5"}) client.WriteRemoteFile(name, name);
    const auto honest = list();
    ASSERT_FALSE(honest.error) << honest.error->ErrorDescription();
    EXPECT_EQ(honest.data.size(), 5u);

    // `pages` is the number of pages the client may fetch before it gives up, counting the first.
    struct Case {
        const char* fault;
        const char* description;
        long pages;
    };
    // The first case runs into the page bound without exceeding the entry bound. The second passes
    // the entry bound on its second page, well before the page bound matters.
    for (const Case& endless : {
             Case{"endless", "The listing of / still has more after 5 pages", 5},
             Case{"endless=3", "The listing of / holds more than 5 entries", 2},
         }) {
        SCOPED_TRACE(endless.fault);
        // The count runs on over the whole test, and the honest listing has already added to it,
        // so only the difference is compared.
        const long before = client.Served("/2/files/list_folder/continue");
        client.AddFault(std::string(endless.fault) + ":/2/files/list_folder*:*");
        const auto stopped = list();
        // Cleared before the assertions, so that the next case meets its own fault alone.
        client.ClearFaults();
        ASSERT_TRUE(stopped.error);
        EXPECT_EQ(stopped.error->ErrorType(), DBXErrorType::ParsingError);
        EXPECT_EQ(stopped.error->ErrorDescription(), endless.description);
        // The first page comes from list_folder itself and only later ones from continue: 5 pages
        // make 4 such requests, 2 pages make 1.
        EXPECT_EQ(client.Served("/2/files/list_folder/continue") - before, endless.pages - 1);
    }
}

// A body dripped a byte now and then, each within the idle time-out, moves too slowly over the
// rate window and ends like a time-out, an API answer and a download alike; a slow transfer
// that keeps above the floor is not cut, however many windows it takes.
TEST(HostileStoreTimeouts, ADripBelowTheRateFloorEndsAndASlowTransferAboveItDoesNot) {
    // The floor of 20 bytes a second over a window of 1000 ms asks for 20 bytes in each window.
    // The 12 bytes of a.txt cannot reach that in any window that passes before the body ends.
    synctest::SyncClient client({}, [](DBXSync::DropboxSyncSettings& settings) {
        settings.bounds.minTransferBytesPerSecond = 20;
        settings.bounds.transferRateWindowMs = 1000;
    });
    client.WriteRemoteFile("/a.txt", "some content");
    for (auto primitive : {synctest::Primitive::ApiCall, synctest::Primitive::Download}) {
        SCOPED_TRACE(synctest::PrimitiveName(primitive));
        client.AddFault("drip=500:/2/files/*");
        const auto handover = synctest::Call(*client.sync, primitive, "/a.txt");
        ASSERT_TRUE(handover.Wait().error);
        EXPECT_EQ(handover.Wait().error->ErrorType(), DBXErrorType::ParsingError);
        // A repeated cursor or a wrong hash is a ParsingError as well, so the type alone would not
        // show that the rate ended the transfer.
        EXPECT_NE(handover.Wait().error->ErrorDescription().find("too slow"), std::string::npos)
            << handover.Wait().error->ErrorDescription();
    }
    const std::string content(600, 'c');
    client.WriteRemoteFile("/slow.txt", content);
    client.AddFault("drip=4:/2/files/download");
    const auto slow = synctest::Call(*client.sync, synctest::Primitive::Download, "/slow.txt");
    ASSERT_FALSE(slow.Wait().error) << slow.Wait().error->ErrorDescription();
    // The whole text is compared, so a transfer cut short without an error would fail here too.
    EXPECT_EQ(slow.Wait().text, content);
}

// A download whose bytes disagree with the size or hash its Dropbox-API-Result states is
// refused, in memory and into a file, and the file is not left behind; one whose body goes on
// past the stated size is cut the moment it does, before it fills the memory or the disk.
TEST_F(HostileStore, ADownloadThatDisagreesWithItsMetadataIsRefused) {
    // These are 12 bytes, the number that the expected messages below name; the wrong size is one
    // more.
    client.WriteRemoteFile("/a.txt", "some content");
    platform::TemporaryFolder folder;
    struct Case {
        const char* fault;
        const char* description;
    };
    for (const Case& refused : {
             Case{"wrongsize", "The download holds 12 bytes where its metadata says 13"},
             Case{"wronghash", "The download's content hash differs"},
             Case{"oversize",
                  "The download goes on past the 12 bytes that its "
                  "Dropbox-API-Result header announces"},
         }) {
        SCOPED_TRACE(refused.fault);
        client.AddFault(std::string(refused.fault) + ":/2/files/download");
        const auto inMemory = synctest::Call(*client.sync, synctest::Primitive::Download, "/a.txt");
        ASSERT_TRUE(inMemory.Wait().error);
        EXPECT_EQ(inMemory.Wait().error->ErrorType(), DBXErrorType::ParsingError);
        // Only the start is compared, which leaves the rest of a message free to vary.
        EXPECT_TRUE(inMemory.Wait().error->ErrorDescription().starts_with(refused.description))
            << inMemory.Wait().error->ErrorDescription();

        // Added anew for the second download, so that it does not depend on the first fault still
        // being in force.
        client.AddFault(std::string(refused.fault) + ":/2/files/download");
        const std::filesystem::path destination = folder.path() / "a.txt";
        // Holds either outcome: std::nullopt for success, an error for failure. Both callbacks
        // share one handover, so a download wrongly accepted fails the test instead of leaving it
        // waiting.
        Handover<std::optional<DBXError>> intoFile;
        auto deliver = intoFile.Callback();
        client.sync->Requests()->MakeDropboxDownloadRequest(
            client.sync->Endpoints().DOWNLOAD_FILE_ENDPOINT,
            DBXSync::DropboxDownloadFileRequestParams("/a.txt"), destination,
            [deliver](DBXFile) { deliver(std::nullopt); }, {},
            [deliver](DBXError error) { deliver(std::move(error)); });
        ASSERT_TRUE(intoFile.Wait());
        EXPECT_EQ(intoFile.Wait()->ErrorType(), DBXErrorType::ParsingError);
        EXPECT_TRUE(intoFile.Wait()->ErrorDescription().starts_with(refused.description))
            << intoFile.Wait()->ErrorDescription();
        // Looked at as soon as the error has arrived, so the client must have removed the file
        // before it reports the failure, not some time after.
        EXPECT_FALSE(std::filesystem::exists(destination));
    }
}

// Off by default; when asked for, a call answered 429 is sent again after its Retry-After.
TEST(Retries, ACallRateLimitedIsSentAgainUpToTheLimit) {
    synctest::SyncClient client(
        {}, [](DBXSync::DropboxSyncSettings& settings) { settings.maxRetries = 2; });
    client.WriteRemoteFile("/a.txt", "a");
    // Two limited answers use up both retries, and the third request succeeds: 1 first try and 2
    // retries make the 3 served.
    client.AddFault("ratelimit=0:/2/files/get_metadata:2");
    const auto retried = synctest::Call(*client.sync, synctest::Primitive::ApiCall, "/a.txt");
    EXPECT_FALSE(retried.Wait().error);
    EXPECT_EQ(client.Served("/2/files/get_metadata"), 3);

    // One limited answer more than before, so the last retry is refused too and the error reaches
    // the caller.
    client.AddFault("ratelimit=0:/2/files/get_metadata:3");
    const auto exhausted = synctest::Call(*client.sync, synctest::Primitive::ApiCall, "/a.txt");
    ASSERT_TRUE(exhausted.Wait().error);
    // The caller hears of the call once, at its end; the attempts in between are not reported.
    EXPECT_EQ(exhausted.Calls(), 1);

    // A second client with the settings left as they are, for which a single limited answer is
    // already the final result.
    DBXSync::DropboxSync* plain = client.AddClient({});
    client.AddFault("ratelimit=0:/2/files/get_metadata:1");
    const auto once = synctest::Call(*plain, synctest::Primitive::ApiCall, "/a.txt");
    ASSERT_TRUE(once.Wait().error);
    EXPECT_EQ(once.Wait().error->ErrorDescription(), "too_many_requests/..");
}

// Covers a public host name, a private network address, which is not loopback either, and a
// loopback address with a scheme other than HTTP, to which the exception for loopback does not
// extend.
TEST(PlainHttp, TheTokenIsNotSentInClearBeyondLoopback) {
    synctest::SyncClient client;
    for (const char* host : {"http://example.com", "http://10.0.0.1:8080", "ftp://127.0.0.1"}) {
        SCOPED_TRACE(host);
        DBXSync::DropboxSync* insecure = client.AddClient([&](DBXSync::DropboxSyncSettings& s) {
            s.apiUrl = host;
            s.contentUrl = host;
        });
        const auto handover = synctest::Call(*insecure, synctest::Primitive::ApiCall, "/a.txt");
        ASSERT_TRUE(handover.Wait().error);
        EXPECT_EQ(handover.Wait().error->ErrorType(), DBXErrorType::Unknown);
        // The message has to name the scheme that is required, so a mere failure to connect does
        // not pass for the refusal.
        EXPECT_NE(handover.Wait().error->ErrorDescription().find("https://"), std::string::npos);
    }
}

}  // namespace
