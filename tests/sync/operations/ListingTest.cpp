/*
 * Checks listings and folder trees that are put together from several small pages. The fixture
 * fills a store that serves two entries per page, List or Perform runs the operation to its end,
 * and the paths are compared with the known contents. Sets are paired with a size check, or
 * replaced by a multiset, so that duplicates are noticed. The last test has its own client, since
 * it destroys the component between two pages.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "OperationsSupport.hpp"
#include "PrimitiveCalls.hpp"

namespace {

using DBXSync::ItemList;
using DBXSync::Model::DBXErrorType;
using DBXSync::Model::DBXFile;
using DBXSync::Model::DBXFolder;
using DBXSync::Model::DBXItem;
using synctest::Into;
using synctest::PathsOf;

// Two entries per page, so that every listing here spans several pages.
class Listing : public testing::Test, public synctest::OperationsFixture {
  protected:
    // Yields 9 entries: five files, the folders Music, Music/Live and Photos that they imply, and
    // Empty.
    Listing() : OperationsFixture({"--page-size", "2"}) {
        client.WriteRemoteFile("/top.txt", "t");
        client.WriteRemoteFile("/Music/one.mp3", "1");
        client.WriteRemoteFile("/Music/two.mp3", "22");
        client.WriteRemoteFile("/Music/Live/three.mp3", "333");
        client.WriteRemoteFile("/Photos/p.jpg", "pp");
        // Made directly on disk, because WriteRemoteFile can only bring a folder into being by
        // putting a file in it.
        std::filesystem::create_directories(client.store.Root() / "Empty");
    }

    // The reference points into a hand-over kept by the fixture, so it stays valid through later
    // calls in the same test. A failed listing throws, which ends the test with the error's
    // description.
    const ItemList& List(const std::string& path, bool recursive) {
        const auto& result = Perform<ItemList>([&](auto& handover) {
            client.sync->GetFolderItems(path, Into(handover), {}, recursive);
        });
        if (result.error) throw std::runtime_error(result.error->ErrorDescription());
        return result.data;
    }
};

TEST_F(Listing, TheRootIsListedWithTheEmptyPathAcrossPages) {
    const std::set<std::string> expected = {"/top.txt", "/music", "/photos", "/empty"};
    for (const std::string root : {"/", "", "//"}) {
        SCOPED_TRACE("root written as '" + root + "'");
        // Served counts from the start of the store, so each round compares with the value before
        // it.
        const long continuedBefore = client.Served("/2/files/list_folder/continue");
        const ItemList& items = List(root, false);
        const auto paths = PathsOf(items);
        EXPECT_EQ(std::set<std::string>(paths.begin(), paths.end()), expected);
        // The set above would hide a repeated path; the equal size rules that out.
        EXPECT_EQ(paths.size(), expected.size());
        // The root has 4 direct entries, which at two per page take one first page and one
        // continuation.
        EXPECT_EQ(client.Served("/2/files/list_folder/continue") - continuedBefore, 1);
    }
}

TEST_F(Listing, ARecursiveListingHoldsEveryEntryOfEveryPageOnce) {
    const long firstPages = client.Served("/2/files/list_folder");
    const ItemList& items = List("/", true);
    const auto paths = PathsOf(items);
    const std::set<std::string> expected = {
        "/top.txt",       "/music",        "/music/one.mp3",
        "/music/two.mp3", "/music/live",   "/music/live/three.mp3",
        "/photos",        "/photos/p.jpg", "/empty"};
    EXPECT_EQ(std::set<std::string>(paths.begin(), paths.end()), expected);
    EXPECT_EQ(paths.size(), expected.size());
    // Continuations are counted under their own path, so this shows that the listing was started
    // just once.
    EXPECT_EQ(client.Served("/2/files/list_folder") - firstPages, 1);
    EXPECT_GE(client.Served("/2/files/list_folder/continue"), 4);  // five pages of two
    for (const auto& item : items) {
        const bool isFile = std::dynamic_pointer_cast<DBXFile>(item) != nullptr;
        // In this store the file names contain a dot and the folder names do not, so the path
        // tells which type to expect.
        EXPECT_EQ(isFile, item->path->find('.') != std::string::npos) << *item->path;
    }
    // A folder other than the root lists its own entry too.
    const auto music = PathsOf(List("/MUSIC/", true));
    // The folder was asked for in capitals and with a trailing slash, yet its entry has the plain
    // lower-case path.
    EXPECT_NE(std::find(music.begin(), music.end(), "/music"), music.end());
}

TEST_F(Listing, ListingAFileOrAMissingFolderFails) {
    const auto& file = Perform<ItemList>(
        [&](auto& handover) { client.sync->GetFolderItems("/top.txt", Into(handover)); });
    ASSERT_TRUE(file.error);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test
    // that ignores the rest of the description.
    EXPECT_EQ(file.error->ErrorDescription().rfind("path/not_folder/", 0), 0u);
    // A path of the wrong kind keeps the general API error, while a missing path below has a type
    // of its own.
    EXPECT_EQ(file.error->ErrorType(), DBXErrorType::DropboxAPIError);
    const auto& missing = Perform<ItemList>(
        [&](auto& handover) { client.sync->GetFolderItems("/nowhere", Into(handover)); });
    ASSERT_TRUE(missing.error);
    EXPECT_EQ(missing.error->ErrorType(), DBXErrorType::RemotePathNotFound);
}

TEST_F(Listing, AFailingContinuationEndsTheListingWithOneError) {
    // The first page is answered normally and the fault hits the continuation, whose HTML body
    // cannot be read as JSON.
    client.AddFault("html500:/2/files/list_folder/continue:1");
    const auto& result = Perform<ItemList>(
        [&](auto& handover) { client.sync->GetFolderItems("/", Into(handover), {}, true); });
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->ErrorType(), DBXErrorType::ParsingError);
    // The entries of the first page are dropped: a failed listing hands out no partial result.
    EXPECT_TRUE(result.data.empty());
}

// Every listed entry is in the tree exactly once, under its own parent, in listing order.
TEST_F(Listing, TheFolderTreeHoldsEveryEntryOnce) {
    const auto& result = Perform<std::shared_ptr<DBXFolder>>(
        [&](auto& handover) { client.sync->GetFolderStructure("/", Into(handover)); });
    ASSERT_FALSE(result.error) << result.error->ErrorDescription();
    const std::shared_ptr<DBXFolder>& root = result.data;
    // The root carries a path but an empty id and name, unlike the folders that come from listing
    // entries.
    EXPECT_EQ(root->path, "/");
    EXPECT_EQ(root->id, "");
    EXPECT_EQ(root->name, "");

    // A multiset keeps repeated paths, so an entry placed twice in the tree makes the comparison
    // fail.
    std::multiset<std::string> seen;
    // Held in a std::function because the lambda has to call itself by name.
    std::function<void(const DBXFolder&)> walk = [&](const DBXFolder& folder) {
        for (const auto& item : folder.items) {
            seen.insert(*item->path);
            // Checked at each level against the folder being walked, so an entry hung under a
            // grandparent fails even though the set of paths would still match.
            EXPECT_TRUE(DBXSync::Utils::DropboxSyncUtils::IsPathImmediateChildOfFolder(*folder.path,
                                                                                       *item->path))
                << *item->path << " under " << *folder.path;
            if (auto sub = std::dynamic_pointer_cast<DBXFolder>(item)) walk(*sub);
        }
    };
    walk(*root);
    const std::multiset<std::string> expected = {
        "/top.txt",       "/music",        "/music/one.mp3",
        "/music/two.mp3", "/music/live",   "/music/live/three.mp3",
        "/photos",        "/photos/p.jpg", "/empty"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(root->items.size(), 4u);

    const auto& music = Perform<std::shared_ptr<DBXFolder>>(
        [&](auto& handover) { client.sync->GetFolderStructure("/Music", Into(handover)); });
    ASSERT_FALSE(music.error);
    EXPECT_EQ(music.data->path, "/music");
    // Counts direct children only: one.mp3, two.mp3 and live. The file three.mp3 belongs to live.
    EXPECT_EQ(music.data->items.size(), 3u);
}

// A name outside ASCII goes up in the argument header, comes back in a listing and downloads
// intact.
TEST_F(Listing, ANonAsciiFileIsUploadedListedAndDownloadedIntact) {
    const std::string content = "Ünïcödé content \xF0\x9F\x8E\xB5";
    const auto& uploaded = Perform<std::shared_ptr<DBXFile>>([&](auto& handover) {
        client.sync->UploadFile("/Music/Café Déjà Vu 🎵.mp3",
                                DBXSync::Bytes(content.begin(), content.end()), Into(handover));
    });
    ASSERT_FALSE(uploaded.error) << uploaded.error->ErrorDescription();
    // The name keeps its capitals, whereas the path looked up in the listing below is lower-case.
    EXPECT_EQ(uploaded.data->name, "Café Déjà Vu 🎵.mp3");

    const auto paths = PathsOf(List("/music", false));
    EXPECT_NE(std::find(paths.begin(), paths.end(), "/music/café déjà vu 🎵.mp3"), paths.end());

    // Downloads by the lower-case path from the listing, so what a listing returns must be usable
    // as it stands.
    const auto download =
        synctest::Call(*client.sync, synctest::Primitive::Download, "/music/café déjà vu 🎵.mp3");
    ASSERT_FALSE(download.Wait().error) << download.Wait().error->ErrorDescription();
    EXPECT_EQ(download.Wait().text, content);
}

}  // namespace

namespace {

// A listing whose next page is still on its way when the component goes: the continuation
// ends as cancelled on the shared state and reports once, during the destruction. Nothing
// touches the freed component.
TEST(ListingAfterDestruction, APendingPageEndsCancelledWithoutTouchingTheComponent) {
    // With one entry per page, two files are enough to need a continuation.
    synctest::SyncClient client({"--page-size", "1"});
    client.WriteRemoteFile("/a.txt", "a");
    client.WriteRemoteFile("/b.txt", "b");
    client.AddFault("delay=300:/2/files/list_folder/continue:1");
    synctest::Handover<synctest::Delivered<ItemList>> listed;
    client.sync->GetFolderItems("/", Into(listed));
    // A second owner of the request layer, so that its active count can still be read once the
    // component is gone.
    std::shared_ptr<DBXSync::DropboxRequestLayer> layer = client.sync->Requests();
    // Once the store has counted the continuation, the first page has been handled and the second
    // is on its way. No frame is run for this.
    while (client.Served("/2/files/list_folder/continue") == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    client.scene.DestroyImmediate(client.sync);
    client.scene.Frame(0.02f);  // releases the component's memory
    while (layer->ActiveRequestCount() > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Gives up the test's own reference, so that the frames below run without the test keeping the
    // layer alive.
    layer.reset();
    for (int frame = 0; frame < 10; ++frame) client.scene.Frame(0.02f);
    // Asked before Wait, so that a report that never came fails here instead of blocking.
    ASSERT_TRUE(listed.Arrived());
    ASSERT_TRUE(listed.Wait().result.error);
    EXPECT_EQ(listed.Wait().result.error->ErrorType(), DBXErrorType::UserCancelled);
    // Read after the ten extra frames, which would have let a second, late report through.
    EXPECT_EQ(listed.Calls(), 1);
}

}  // namespace
