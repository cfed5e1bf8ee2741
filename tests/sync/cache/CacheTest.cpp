/*
 * Runs a sync client against a test store and checks what the cache writes, when it answers and
 * where its files may lie. Most tests first fill the cache with a download and then change one
 * thing: the copy's length, the connection, the flags or the path. Served() counts the requests
 * the store has seen for an endpoint, which tells an answer from the cache apart from a new
 * download. The later tests feed in paths that climb out with ".." and check that nothing outside
 * the cache folder is written or deleted.
 */
#include <gtest/gtest.h>

#include "CacheSupport.hpp"
#include "platform/image/ImageEncoder.hpp"
#include "sync/util/DropboxSyncUtils.hpp"

namespace {

namespace fs = std::filesystem;
using DBXSync::Bytes;
using DBXSync::DropboxRequestResult;
using DBXSync::Model::DBXErrorType;
using DBXSync::Model::DBXFile;
using synctest::Answers;
using synctest::Text;

class Cache : public testing::Test, public synctest::CacheFixture {};

// The path is spelled with different capitals in the store, the request and the lookups, and they
// must all lead to one entry, "promo/catalog.json".
TEST_F(Cache, ADownloadIsCachedBesideItsMetadataUnderTheLowerCasedPath) {
    client.WriteRemoteFile("/Promo/Catalog.json", "[1,2]");
    const auto answer = Get("/Promo/Catalog.JSON");
    ASSERT_FALSE(answer.error) << answer.error->ErrorDescription();
    EXPECT_EQ(Text(answer.data), "[1,2]");
    const fs::path copy = Sync().GetPathInCache("/PROMO/catalog.json");
    EXPECT_EQ(copy, Sync().CacheFolderPathForToken() / "promo" / "catalog.json");
    EXPECT_EQ(synctest::ReadFile(copy), "[1,2]");
    EXPECT_TRUE(Sync().IsFileCached("/Promo/Catalog.json"));
    const auto metadata = Sync().GetLocalMetadataForFile("/promo/catalog.json");
    ASSERT_TRUE(metadata);
    // "[1,2]" is five bytes long.
    EXPECT_EQ(metadata->filesize, 5);
    EXPECT_EQ(metadata->path, "/promo/catalog.json");
    // The metadata file in the format of the cache: the record's fields in order.
    const std::string text = synctest::ReadFile(Sync().GetMetadataFilePath("/promo/catalog.json"));
    EXPECT_TRUE(text.starts_with(R"({"id":)")) << text;
    EXPECT_NE(text.find(R"("filesize":5,"contentHash":")"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with(R"("deletedOnRemote":false})")) << text;
    // No temporary file is left beside the copy.
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(copy.parent_path())) files += entry.is_regular_file();
    // The two are the copy and its metadata file; a leftover would make three.
    EXPECT_EQ(files, 2u);
}

TEST_F(Cache, CachedFirstAnswersBeforeReturningWithoutAnyRequest) {
    client.WriteRemoteFile("/a.txt", "first");
    ASSERT_FALSE(Get("/a.txt").error);
    // The counts are taken after the first retrieval, which made requests of its own, so that
    // later ones show as a difference.
    const long metadata = client.Served("/2/files/get_metadata");
    const long downloads = client.Served("/2/files/download");
    Answers<Bytes> answers;
    Sync().GetFileAsBytes("/a.txt", answers.Callback(), {}, true);
    // Checked before any frame has run: the answer must have been given inside the call itself.
    ASSERT_EQ(answers.Count(), 1u);
    EXPECT_EQ(Text(answers.At(0).data), "first");
    // Half a second of frames gives a request started in the background time to show up in the
    // counts below.
    client.RunFrames(0.5, 0.02f);
    EXPECT_EQ(client.Served("/2/files/get_metadata"), metadata);
    EXPECT_EQ(client.Served("/2/files/download"), downloads);
}

TEST_F(Cache, ACopyWhoseLengthDiffersFromItsMetadataIsFetchedAgain) {
    client.WriteRemoteFile("/a.txt", "whole content");
    ASSERT_FALSE(Get("/a.txt").error);
    // Overwrites the copy with 5 bytes while its metadata still says 13. The stream is a
    // temporary, so it is flushed and closed at the end of this statement, before the cache looks
    // at the file.
    std::ofstream(Sync().GetPathInCache("/a.txt"), std::ios::binary) << "whole";
    EXPECT_FALSE(Sync().IsFileCached("/a.txt"));
    const long downloads = client.Served("/2/files/download");
    // Cached content is asked for first, yet the copy no longer counts as cached, so exactly one
    // more download must follow.
    const auto answer = Get("/a.txt", true);
    ASSERT_FALSE(answer.error);
    EXPECT_EQ(Text(answer.data), "whole content");
    EXPECT_EQ(client.Served("/2/files/download"), downloads + 1);
}

TEST_F(Cache, OfflineAnswersFromTheCacheOrWithANetworkProblem) {
    client.WriteRemoteFile("/a.txt", "cached");
    ASSERT_FALSE(Get("/a.txt").error);
    client.probe.SetOnline(false);
    const long metadata = client.Served("/2/files/get_metadata");
    // By default Get allows the cached copy when offline, so this succeeds without the store.
    const auto cached = Get("/a.txt");
    ASSERT_FALSE(cached.error);
    EXPECT_EQ(Text(cached.data), "cached");
    // The copy is still there, but both flags that would allow its use are off, so the answer is
    // an error.
    const auto refused = Get("/a.txt", false, false);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->ErrorType(), DBXErrorType::NetworkProblem);
    EXPECT_EQ(refused.error->ErrorDescription(), "GetFile: No internet connection");
    // Here the cache may be used but holds nothing for the path, which ends in the same kind of
    // error.
    const auto missing = Get("/never.txt");
    ASSERT_TRUE(missing.error);
    EXPECT_EQ(missing.error->ErrorType(), DBXErrorType::NetworkProblem);
    EXPECT_EQ(client.Served("/2/files/get_metadata"), metadata);
}

TEST_F(Cache, OfflineWithUpdatesTheRetrievalRunsAgainWhenTheConnectionComesBack) {
    client.WriteRemoteFile("/a.txt", "later");
    client.probe.SetOnline(false);
    Answers<Bytes> answers;
    // The flags are: not cached first, not cached when offline, and receive updates. The last one
    // keeps the retrieval waiting, where the test above gets an error at once.
    Sync().GetFileAsBytes("/a.txt", answers.Callback(), {}, false, false, true);
    client.RunFrames(6, 0.05f);  // the watcher's first probe finds the device offline
    EXPECT_EQ(answers.Count(), 0u);
    client.probe.SetOnline(true);
    AwaitAnswers(answers);
    ASSERT_FALSE(answers.At(0).error);
    EXPECT_EQ(Text(answers.At(0).data), "later");
}

TEST_F(Cache, ABadPathIsRefusedAtOnceAndAnUnsupportedTypeWithoutARequest) {
    Answers<Bytes> bad;
    // The path has no leading slash. The answer must be there when the call returns, so no frames
    // are run.
    Sync().GetFileAsBytes("a.txt", bad.Callback());
    ASSERT_EQ(bad.Count(), 1u);
    EXPECT_EQ(bad.At(0).error->ErrorType(), DBXErrorType::BadRequest);
    EXPECT_EQ(bad.At(0).error->ErrorDescription(), "Cant get file: bad path a.txt");

    // There is no conversion from bytes to int, and this too is answered inside the call, before
    // the path is looked up in the store.
    Answers<int> unsupported;
    Sync().GetFile<int>("/a.txt", unsupported.Callback());
    ASSERT_EQ(unsupported.Count(), 1u);
    EXPECT_EQ(unsupported.At(0).error->ErrorType(), DBXErrorType::NotSupported);
    EXPECT_EQ(unsupported.At(0).error->ErrorDescription(),
              "Dont have a mapping byte[] -> int. Type int is not supported.");
    EXPECT_EQ(client.Served("/2/files/get_metadata"), 0);
}

TEST_F(Cache, GetFileConvertsTextJsonAndGivesTheCachedPath) {
    // The content starts with the three bytes of a UTF-8 byte order mark. The JSON must parse in
    // spite of them, and the text result below must come without them.
    client.WriteRemoteFile("/promo.json", "\xEF\xBB\xBF[{\"name\": \"a\"}, 2]");
    Answers<DBXSync::JsonArray> array;
    Sync().GetFile<DBXSync::JsonArray>("/promo.json", array.Callback());
    AwaitAnswers(array);
    ASSERT_FALSE(array.At(0).error);
    EXPECT_EQ(array.At(0).data.size(), 2u);
    Answers<std::string> text;
    // From here on the cached copy left by the first retrieval may answer, so the conversions are
    // also tried on cached bytes.
    Sync().GetFile<std::string>("/promo.json", text.Callback(), {}, true);
    AwaitAnswers(text);
    EXPECT_EQ(text.At(0).data, "[{\"name\": \"a\"}, 2]");
    Answers<std::string> path;
    Sync().GetFileAsLocalCachedPath("/promo.json", path.Callback(), {}, true);
    AwaitAnswers(path);
    ASSERT_FALSE(path.At(0).error);
    EXPECT_TRUE(fs::path(path.At(0).data).is_absolute());
    EXPECT_TRUE(fs::exists(path.At(0).data));
}

TEST_F(Cache, GetFileDecodesAnImageIntoATexture) {
    platform::TemporaryFolder folder;
    // Width and height differ, so a decoder that swapped them would be noticed. The pixels take 3
    // * 2 * 4 = 24 bytes, four for each pixel.
    platform::Texture2D picture(3, 2);
    picture.Assign(3, 2, std::vector<std::uint8_t>(3 * 2 * 4, 200));
    platform::WritePng(picture, folder.path() / "p.png");
    client.WriteRemoteFile("/p.png", synctest::ReadFile(folder.path() / "p.png"));
    Answers<std::shared_ptr<platform::Texture2D>> texture;
    Sync().GetFile<std::shared_ptr<platform::Texture2D>>("/p.png", texture.Callback());
    AwaitAnswers(texture);
    ASSERT_FALSE(texture.At(0).error);
    EXPECT_EQ(texture.At(0).data->Width(), 3);
    EXPECT_EQ(texture.At(0).data->Height(), 2);
}

// A location never lies outside the cache folder, whether the hostile path comes from a
// caller, from a listing or from a metadata file on disk.
TEST_F(Cache, HostilePathsStayInsideTheCacheFolder) {
    const fs::path folder = Sync().CacheFolderPathForToken();
    // Resolves ".." in the text of the path without touching the disk, then compares the beginning
    // with the cache folder. A NUL is refused as well, because system calls would end the path
    // there.
    auto inside = [&](const fs::path& location) {
        const std::string text = location.lexically_normal().string();
        return text.starts_with(folder.string()) && text.find('\0') == std::string::npos;
    };
    // The path with a NUL is built with its length, 12, since a plain literal would stop at the
    // NUL and test only "/a".
    for (const std::string& path :
         std::vector<std::string>{"/..", "/../../etc/passwd", "/a/./../b", "//../x/", "/a\nb",
                                  std::string("/a\0b/../../c", 12), "/"}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(inside(Sync().GetPathInCache(path)));
        EXPECT_TRUE(inside(Sync().GetMetadataFilePath(path)));
    }
    // The ".." parts are dropped rather than followed, so what remains, "etc/passwd", lands under
    // the cache folder.
    EXPECT_EQ(Sync().GetPathInCache("/../../etc/passwd"), folder / "etc" / "passwd");
    // The root has no name of its own, so its metadata file is the bare suffix.
    EXPECT_EQ(Sync().GetMetadataFilePath("/"), folder / ".dbxsync");
    // If ".." were followed, this would delete the parent of the cache folder.
    Sync().DeleteFileFromCache("/..");
    EXPECT_TRUE(fs::is_directory(folder.parent_path()));

    // A metadata file whose recorded path climbs out: a folder sync deletes inside only.
    const fs::path outsider = folder.parent_path() / "outsider.txt";
    std::ofstream(outsider) << "keep";
    DBXFile hostile;
    hostile.path = "/sub/../../outsider.txt";
    // Matches the four bytes of "keep", so the record agrees with the outside file in length.
    hostile.filesize = 4;
    Sync().SaveFileMetadata(hostile);
    fs::create_directories(folder / "sub");
    // The record is placed inside the folder about to be synced, under a name that does not match
    // the path it holds. The store has no such file, so the sync has a reason to treat it as
    // deleted.
    fs::copy_file(Sync().GetMetadataFilePath(*hostile.path), folder / "sub" / "x.dbxsync");
    // A real file to download: finding it in the cache afterwards shows that the sync did its
    // work.
    client.WriteRemoteFile("/sub/other.txt", "o");
    synctest::Handover<std::optional<DBXSync::Model::DBXError>> synced;
    auto done = synced.Callback();
    Sync().SyncFolderFromDropbox("/sub", [done] { done(std::nullopt); }, {},
                                 [done](DBXSync::Model::DBXError e) { done(std::move(e)); });
    // The value is an optional error, so an empty one means success.
    ASSERT_FALSE(client.AwaitFrames(synced));
    EXPECT_EQ(synctest::ReadFile(outsider), "keep");
    EXPECT_TRUE(fs::exists(folder / "sub" / "other.txt"));
}

// A listing whose paths climb out: the folder check records them inside the cache folder and
// a sync writes nothing outside it.
TEST_F(Cache, ClimbingPathsFromAListingStayInsideTheCacheFolder) {
    client.WriteRemoteFile("/sub/x.txt", "x");
    const fs::path data = Sync().CacheFolderPathForToken().parent_path();
    // Makes the store's listings give climbing paths: "/sub/x.txt" is reported as
    // "/../../sub/x.txt", as the check below shows.
    client.AddFault("climbing:/2/files/list_folder*:*");
    Answers<DBXSync::FileChanges> checked;
    Sync().FolderGetRemoteChanges("/sub", checked.Callback(), true);
    AwaitAnswers(checked);
    ASSERT_FALSE(checked.At(0).error);
    ASSERT_EQ(checked.At(0).data.size(), 1u);
    EXPECT_EQ(checked.At(0).data[0].file.path, "/../../sub/x.txt");
    // The change keeps the path as listed, while its record is saved with the ".." parts dropped.
    EXPECT_TRUE(fs::exists(Sync().CacheFolderPathForToken() / "sub" / "x.txt.dbxsync"));

    synctest::Handover<bool> synced;
    auto done = synced.Callback();
    // Whether the sync succeeds or fails is left open; both endings release the wait, and only the
    // places of the files are checked.
    Sync().SyncFolderFromDropbox("/sub", [done] { done(true); }, {},
                                 [done](DBXSync::Model::DBXError) { done(false); });
    client.AwaitFrames(synced);
    const std::string cacheFolder = Sync().CacheFolderPathForToken().string();
    for (const auto& entry : fs::recursive_directory_iterator(data)) {
        if (entry.is_regular_file()) {
            EXPECT_TRUE(entry.path().string().starts_with(cacheFolder)) << entry.path();
        }
    }
    // Two steps up from the cache folder is the parent of the data folder, where the listed path
    // would have led had it been followed.
    EXPECT_FALSE(fs::exists(data.parent_path() / "sub" / "x.txt"));
}

TEST_F(Cache, TokensThatShareTheirFirstFiveCharactersShareTheCacheFolder) {
    // The second token keeps the first five characters of the test token and differs after them.
    DBXSync::DropboxSync* other = client.AddClient({}, [] {
        return std::optional<std::string>(std::string(testsupport::kToken).substr(0, 5) +
                                          "another-token-123456");
    });
    EXPECT_EQ(other->CacheFolderPathForToken(), Sync().CacheFolderPathForToken());
    DBXSync::DropboxSync* placeholder =
        client.AddClient({}, [] { return std::optional<std::string>(); });
    // Without a token there is no folder to look in, so the call throws instead of answering
    // false.
    EXPECT_THROW(placeholder->IsFileCached("/a.txt"), DBXSync::Utils::BadAccessTokenError);
}

}  // namespace
