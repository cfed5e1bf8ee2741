/*
 * Drives a sync client's file operations against a store of its own and checks both the answers
 * and the thread they come on. Where a test uses Perform, the test thread runs frames until the
 * result arrives, and a result on another thread throws. Where a test makes its own Handover, it
 * waits without running frames, because the result comes on a delivering thread or is there before
 * the call returns. Remote files are seeded by writing straight into the store's folder. Perform
 * returns references into hand-overs the fixture keeps, so earlier results stay valid after later
 * calls.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "OperationsSupport.hpp"

namespace {

using DBXSync::DropboxRequestResult;
using DBXSync::ItemList;
using DBXSync::Model::DBXErrorType;
using DBXSync::Model::DBXFile;
using DBXSync::Model::DBXFolder;
using DBXSync::Model::DBXItem;
using DBXSync::Model::DBXItemType;
using synctest::Delivered;
using synctest::Handover;
using synctest::Into;

class Operations : public testing::Test, public synctest::OperationsFixture {};

TEST_F(Operations, GetMetadataReadsTheKindAskedForOnTheDeliveringThread) {
    client.WriteRemoteFile("/Docs/a.txt", "abc");
    // One hand-over for each request, since a Handover keeps just the first value it is given.
    // They must outlive the requests' results, which the references below point into.
    Handover<Delivered<std::shared_ptr<DBXFile>>> file;
    Handover<Delivered<std::shared_ptr<DBXFolder>>> folder;
    Handover<Delivered<std::shared_ptr<DBXFolder>>> fileAsFolder;
    Handover<Delivered<std::shared_ptr<DBXFile>>> folderAsFile;
    // The file was written as /Docs/a.txt and is asked for as /Docs/A.txt: the lookup ignores
    // case, and the path in the answer is all lower case.
    client.sync->GetMetadata<DBXFile>("/Docs/A.txt", Into(file));
    client.sync->GetMetadata<DBXFolder>("/docs", Into(folder));
    client.sync->GetMetadata<DBXFolder>("/docs/a.txt", Into(fileAsFolder));
    client.sync->GetMetadata<DBXFile>("/docs", Into(folderAsFile));

    // Wait blocks this thread and runs no frame, so a result that needed the main thread's queue
    // would time out here.
    const auto& fileResult = file.Wait();
    EXPECT_NE(fileResult.thread, std::this_thread::get_id());
    ASSERT_FALSE(fileResult.result.error);
    EXPECT_EQ(fileResult.result.data->path, "/docs/a.txt");
    EXPECT_EQ(fileResult.result.data->filesize, 3);
    ASSERT_FALSE(folder.Wait().result.error);
    EXPECT_EQ(folder.Wait().result.data->name, "Docs");
    // The two mismatches are not symmetric: a file read as a folder succeeds, while a folder read
    // as a file is a parsing error with null data.
    ASSERT_FALSE(fileAsFolder.Wait().result.error);
    EXPECT_EQ(fileAsFolder.Wait().result.data->path, "/docs/a.txt");
    ASSERT_TRUE(folderAsFile.Wait().result.error);
    EXPECT_EQ(folderAsFile.Wait().result.error->ErrorType(), DBXErrorType::ParsingError);
    EXPECT_EQ(folderAsFile.Wait().result.data, nullptr);
}

TEST_F(Operations, PathExistsAnswersOnTheMainThread) {
    client.WriteRemoteFile("/folder/file.txt", "x");
    for (const auto& [path, exists] : std::map<std::string, bool>{
             {"/folder", true}, {"/folder/file.txt", true}, {"/missing", false}}) {
        SCOPED_TRACE(path);
        const auto& result =
            Perform<bool>([&](auto& handover) { client.sync->PathExists(path, Into(handover)); });
        // A missing path is an ordinary answer of false. The error is kept for the case where the
        // question could not be answered, as with the offline client below.
        ASSERT_FALSE(result.error);
        EXPECT_EQ(result.data, exists);
    }
    // Only the probe address changes; the API address still leads to the running store. The
    // NetworkProblem below therefore comes from the failed probe. The new component lives in the
    // same scene, so the frames Perform runs drive it too.
    DBXSync::DropboxSync* offline = client.AddClient([](DBXSync::DropboxSyncSettings& settings) {
        settings.probeUrl = platform::testing::ClosedPortUrl();
    });
    const auto& result =
        Perform<bool>([&](auto& handover) { offline->PathExists("/x", Into(handover)); });
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->ErrorType(), DBXErrorType::NetworkProblem);
}

TEST_F(Operations, CreateFolderLowerCasesAndReportsAConflict) {
    const auto& created = Perform<std::shared_ptr<DBXFolder>>(
        [&](auto& handover) { client.sync->CreateFolder("/New/Sub Folder/", Into(handover)); });
    ASSERT_FALSE(created.error) << created.error->ErrorDescription();
    // The trailing slash is dropped as well as the capitals: "/New/Sub Folder/" becomes "/new/sub
    // folder".
    EXPECT_EQ(created.data->path, "/new/sub folder");
    EXPECT_EQ(created.data->name, "sub folder");
    // The folder on disk is lower case too, so the path was changed before it reached the store
    // and not just in the answer. UploadFile differs: it keeps the caller's capitals on disk.
    EXPECT_TRUE(std::filesystem::is_directory(client.store.Root() / "new" / "sub folder"));

    const auto& again = Perform<std::shared_ptr<DBXFolder>>(
        [&](auto& handover) { client.sync->CreateFolder("/NEW/sub folder", Into(handover)); });
    ASSERT_TRUE(again.error);
    EXPECT_EQ(again.error->ErrorType(), DBXErrorType::RemotePathAlreadyExists);
    // rfind with position 0 can match only at the start, so this is a prefix test; what follows
    // the prefix is left open.
    EXPECT_EQ(again.error->ErrorDescription().rfind("path/conflict/folder/", 0), 0u)
        << again.error->ErrorDescription();
}

TEST_F(Operations, DeleteReturnsTheRemovedItem) {
    client.WriteRemoteFile("/gone.txt", "x");
    client.WriteRemoteFile("/dir/inner.txt", "y");
    const auto& file = Perform<std::shared_ptr<DBXItem>>(
        [&](auto& handover) { client.sync->Delete("/gone.txt", Into(handover)); });
    ASSERT_FALSE(file.error);
    EXPECT_EQ(file.data->type, DBXItemType::File);
    // The type field and the object's real class are checked apart, because callers may cast the
    // DBXItem they get to DBXFile or DBXFolder.
    EXPECT_NE(std::dynamic_pointer_cast<DBXFile>(file.data), nullptr);
    EXPECT_FALSE(std::filesystem::exists(client.store.Root() / "gone.txt"));
    // The folder still holds inner.txt, so this also shows that a folder need not be empty to be
    // deleted.
    const auto& folder = Perform<std::shared_ptr<DBXItem>>(
        [&](auto& handover) { client.sync->Delete("/dir", Into(handover)); });
    ASSERT_FALSE(folder.error);
    EXPECT_NE(std::dynamic_pointer_cast<DBXFolder>(folder.data), nullptr);
    // The same path as the first deletion: repeating a delete is an error, not a silent success.
    const auto& missing = Perform<std::shared_ptr<DBXItem>>(
        [&](auto& handover) { client.sync->Delete("/gone.txt", Into(handover)); });
    ASSERT_TRUE(missing.error);
    EXPECT_EQ(missing.error->ErrorType(), DBXErrorType::RemotePathNotFound);
    EXPECT_EQ(missing.error->ErrorDescription().rfind("path_lookup/not_found/", 0), 0u);
}

TEST_F(Operations, MoveReportsTheItemAtItsNewPlaceOrTheRewrittenConflict) {
    client.WriteRemoteFile("/a.txt", "a");
    client.WriteRemoteFile("/b.txt", "b");
    // No /Moved folder exists yet, so the move has to bring the parent into being.
    const auto& moved = Perform<std::shared_ptr<DBXItem>>(
        [&](auto& handover) { client.sync->Move("/a.txt", "/Moved/A.txt", Into(handover)); });
    ASSERT_FALSE(moved.error) << moved.error->ErrorDescription();
    EXPECT_EQ(moved.data->path, "/moved/a.txt");

    const auto& conflict = Perform<std::shared_ptr<DBXItem>>(
        [&](auto& handover) { client.sync->Move("/moved/a.txt", "/B.txt", Into(handover)); });
    ASSERT_TRUE(conflict.error);
    EXPECT_EQ(conflict.error->ErrorType(), DBXErrorType::RemotePathAlreadyExists);
    // The whole text is compared, unlike the prefix checks elsewhere, because this message
    // replaces the store's own wording. It names the target as the caller spelled it, /B.txt,
    // though the file there is b.txt.
    EXPECT_EQ(conflict.error->ErrorDescription(), "Can't move file: /B.txt already exists");

    const auto& missing = Perform<std::shared_ptr<DBXItem>>(
        [&](auto& handover) { client.sync->Move("/nothing", "/c.txt", Into(handover)); });
    ASSERT_TRUE(missing.error);
    EXPECT_EQ(missing.error->ErrorType(), DBXErrorType::RemotePathNotFound);
    // The prefix says from_lookup, so it is the source that was not found; a missing source keeps
    // the store's wording.
    EXPECT_EQ(missing.error->ErrorDescription().rfind("from_lookup/not_found/", 0), 0u);
}

TEST_F(Operations, UploadFileReportsLocalProblemsAtOnceAndStoresTheFile) {
    platform::TemporaryFolder local;
    const auto missingFile = local.path() / "missing.bin";
    for (const auto& [path, type] : {std::pair{missingFile, DBXErrorType::LocalPathNotFound},
                                     std::pair{local.path(), DBXErrorType::LocalFileSystemError}}) {
        Handover<Delivered<std::shared_ptr<DBXFile>>> handover;
        client.sync->UploadFile("/x.bin", path, Into(handover));
        ASSERT_TRUE(handover.Arrived());  // before the call returned, without a request
        ASSERT_TRUE(handover.Wait().result.error);
        EXPECT_EQ(handover.Wait().result.error->ErrorType(), type);
    }
    EXPECT_EQ(client.Served("/2/files/upload"), 0);
    // The hand-overs of the loop are gone by now, so the exact messages are checked with new
    // calls.
    Handover<Delivered<std::shared_ptr<DBXFile>>> missing;
    client.sync->UploadFile("/x.bin", missingFile, Into(missing));
    EXPECT_EQ(missing.Wait().result.error->ErrorDescription(),
              "Local file " + missingFile.string() + " does not exist.");
    Handover<Delivered<std::shared_ptr<DBXFile>>> folder;
    client.sync->UploadFile("/x.bin", local.path(), Into(folder));
    EXPECT_EQ(folder.Wait().result.error->ErrorDescription(),
              "Failed to read local file " + local.path().string() + ": Is a directory");

    const auto file = local.path() / "photo.bin";
    std::ofstream(file, std::ios::binary) << std::string(100000, 'p');
    std::vector<double> fractions;
    // The progress callback holds a reference to fractions, which is therefore declared outside
    // the call and read only once the result is in.
    const auto& stored = Perform<std::shared_ptr<DBXFile>>([&](auto& handover) {
        client.sync->UploadFile("/Photos/Photo.bin", file, Into(handover),
                                [&](double fraction) { fractions.push_back(fraction); });
    });
    ASSERT_FALSE(stored.error) << stored.error->ErrorDescription();
    EXPECT_EQ(stored.data->path, "/photos/photo.bin");
    EXPECT_EQ(stored.data->filesize, 100000);
    EXPECT_EQ(std::filesystem::file_size(client.store.Root() / "Photos" / "Photo.bin"), 100000u);
    ASSERT_FALSE(fractions.empty());
    EXPECT_DOUBLE_EQ(fractions.back(), 1.0);
}

}  // namespace
