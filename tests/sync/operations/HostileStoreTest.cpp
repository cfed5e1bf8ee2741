/*
 * Makes the test store misbehave through AddFault and checks what the client reports: duplicate
 * entries, a repeated cursor, a dripping body, false download metadata and rate limiting. A fault
 * is added before the call it should hit, and the result is then awaited through Perform for
 * operations or a Handover for primitive calls. Tests that need other settings build their own
 * SyncClient instead of using the fixture. The last test concerns the client's own refusal to use
 * certain base URLs.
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
    // Creates 8 entries: the 4 files and the folders /a, /a/b, /a/b/c and /a/b/c/d that they
    // imply.
    void WriteNestedFolders() {
        for (const char* path : {"/a/b/c/d/1.txt", "/a/b/c/2.txt", "/a/b/3.txt", "/a/4.txt"}) {
            client.WriteRemoteFile(path, path);
        }
    }
};

// Counts everything below the folder but not the folder itself. For the nested folders above, the
// levels add up to 1 + 2 + 2 + 2 + 1 = 8.
std::size_t CountItems(const DBXFolder& folder) {
    std::size_t count = folder.items.size();
    for (const auto& item : folder.items) {
        if (auto child = std::dynamic_pointer_cast<DBXFolder>(item)) count += CountItems(*child);
    }
    return count;
}

TEST_F(HostileStore, DuplicateEntriesAreListedOnceAndOccurOnceInTheTree) {
    WriteNestedFolders();
    // The star after list_folder makes the pattern cover the continuation endpoint as well.
    client.AddFault("duplicates:/2/files/list_folder*:*");
    const auto& items = Perform<ItemList>(
        [&](auto& handover) { client.sync->GetFolderItems("/", Into(handover), {}, true); });
    ASSERT_FALSE(items.error);
    EXPECT_EQ(items.data.size(), 8u);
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
    // One continuation is expected: the first cursor is used once, its page brings the same cursor
    // again, and the listing stops there instead of looping.
    EXPECT_EQ(client.Served("/2/files/list_folder/continue"), 1);
}

// A body dripped at less than a byte a second, each byte within the idle time-out: without a
// bound on slow progress the call would last for minutes.
TEST(HostileStoreTimeouts, ADrippingAnswerEndsAfterTheTimeOut) {
    synctest::SyncClient client({}, [](DBXSync::DropboxSyncSettings& settings) {
        // Longer than the 1200 given to the drip below, so the gap between two bytes never reaches
        // the limit by itself.
        settings.requestTimeoutMs = 2000;
    });
    client.WriteRemoteFile("/a.txt", "some content");
    for (auto primitive : {synctest::Primitive::ApiCall, synctest::Primitive::Download}) {
        SCOPED_TRACE(synctest::PrimitiveName(primitive));
        // Added anew for each primitive, before its call.
        client.AddFault("drip=1200:/2/files/*");
        const auto handover = synctest::Call(*client.sync, primitive, "/a.txt");
        ASSERT_TRUE(handover.Wait().error);
        // Running out of time in the middle of a body is reported as ParsingError, not as a
        // network problem.
        EXPECT_EQ(handover.Wait().error->ErrorType(), DBXErrorType::ParsingError);
    }
}

// A download whose bytes disagree with the size or hash its Dropbox-API-Result states is
// refused, in memory and into a file, and the file is not left behind.
TEST_F(HostileStore, ADownloadThatDisagreesWithItsMetadataIsRefused) {
    client.WriteRemoteFile("/a.txt", "some content");
    testsupport::TempDir folder;
    for (const char* fault : {"wrongsize", "wronghash"}) {
        SCOPED_TRACE(fault);
        client.AddFault(std::string(fault) + ":/2/files/download");
        const auto inMemory = synctest::Call(*client.sync, synctest::Primitive::Download, "/a.txt");
        ASSERT_TRUE(inMemory.Wait().error);
        EXPECT_EQ(inMemory.Wait().error->ErrorType(), DBXErrorType::ParsingError);

        // The call in memory has already met the first fault, so the call into a file gets its
        // own.
        client.AddFault(std::string(fault) + ":/2/files/download");
        const std::filesystem::path destination = folder.Path() / "a.txt";
        // Success and failure share one hand-over: success delivers nullopt and failure delivers
        // the error, so waiting ends either way.
        Handover<std::optional<DBXError>> intoFile;
        auto deliver = intoFile.Callback();
        client.sync->Requests()->MakeDropboxDownloadRequest(
            client.sync->Endpoints().DOWNLOAD_FILE_ENDPOINT,
            DBXSync::DropboxDownloadFileRequestParams("/a.txt"), destination,
            [deliver](DBXFile) { deliver(std::nullopt); }, {},
            [deliver](DBXError error) { deliver(std::move(error)); });
        ASSERT_TRUE(intoFile.Wait());
        EXPECT_EQ(intoFile.Wait()->ErrorType(), DBXErrorType::ParsingError);
        // The wait is over by now, so the destination must already be absent when the error is
        // delivered.
        EXPECT_FALSE(std::filesystem::exists(destination));
    }
}

// Off by default; when asked for, a call answered 429 is sent again after its Retry-After.
TEST(Retries, ACallRateLimitedIsSentAgainUpToTheLimit) {
    synctest::SyncClient client({}, [](DBXSync::DropboxSyncSettings& settings) {
        settings.maxRetries = 2;
    });
    client.WriteRemoteFile("/a.txt", "a");
    // Two refusals fit within maxRetries = 2: the first attempt and one retry are refused and the
    // second retry succeeds, which makes 3 requests served.
    client.AddFault("ratelimit=0:/2/files/get_metadata:2");
    const auto retried = synctest::Call(*client.sync, synctest::Primitive::ApiCall, "/a.txt");
    EXPECT_FALSE(retried.Wait().error);
    EXPECT_EQ(client.Served("/2/files/get_metadata"), 3);

    // A third refusal uses up the first attempt and both retries, so the caller gets the error.
    client.AddFault("ratelimit=0:/2/files/get_metadata:3");
    const auto exhausted = synctest::Call(*client.sync, synctest::Primitive::ApiCall, "/a.txt");
    ASSERT_TRUE(exhausted.Wait().error);
    // The retries stay hidden from the caller, who is called back once.
    EXPECT_EQ(exhausted.Calls(), 1);

    // This client keeps the default settings, so a single refusal is already final.
    DBXSync::DropboxSync* plain = client.AddClient({});
    client.AddFault("ratelimit=0:/2/files/get_metadata:1");
    const auto once = synctest::Call(*plain, synctest::Primitive::ApiCall, "/a.txt");
    ASSERT_TRUE(once.Wait().error);
    EXPECT_EQ(once.Wait().error->ErrorDescription(), "too_many_requests/..");
}

TEST(PlainHttp, TheTokenIsNotSentInClearBeyondLoopback) {
    synctest::SyncClient client;
    // Covers a public host name, a private network address and a scheme other than HTTP on
    // loopback; being local does not excuse the last one.
    for (const char* host : {"http://example.com", "http://10.0.0.1:8080", "ftp://127.0.0.1"}) {
        SCOPED_TRACE(host);
        DBXSync::DropboxSync* insecure = client.AddClient([&](DBXSync::DropboxSyncSettings& s) {
            s.apiUrl = host;
            s.contentUrl = host;
        });
        const auto handover = synctest::Call(*insecure, synctest::Primitive::ApiCall, "/a.txt");
        ASSERT_TRUE(handover.Wait().error);
        EXPECT_EQ(handover.Wait().error->ErrorType(), DBXErrorType::Unknown);
        EXPECT_NE(handover.Wait().error->ErrorDescription().find("https://"), std::string::npos);
    }
}

}  // namespace
