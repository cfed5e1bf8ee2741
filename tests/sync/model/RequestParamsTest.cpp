/*
 * Pins the JSON text that Dropbox request parameter objects turn into, by filling them, passing
 * them to JSON::ToJson and comparing strings. Because the comparison is on text, a renamed, added,
 * missing or reordered field fails it, and so does a changed default.
 */
#include <gtest/gtest.h>

#include "sync/json/Json.hpp"
#include "sync/model/DropboxRequestParams.hpp"

namespace {

using DBXSync::JSON;

TEST(RequestParams, WrittenWithExactlyTheirFieldsInOrder) {
    DBXSync::DropboxListFolderRequestParams listing;
    listing.path = "/Docs";
    // Only path is set here, so the other values are the defaults, with recursive switched on.
    EXPECT_EQ(
        JSON::ToJson(listing),
        R"({"path":"/Docs","recursive":true,"include_media_info":false,"include_deleted":false,)"
        R"("include_has_explicit_shared_members":false,"include_mounted_folders":false})");
    listing.path = "";
    listing.recursive = false;
    // The 29 characters are 11 for the empty path with its brace and comma, then 18 for recursive.
    // An empty path is still written out.
    EXPECT_EQ(JSON::ToJson(listing).substr(0, 29), R"({"path":"","recursive":false,)");

    // The quote inside the cursor must come out escaped, or it would end the JSON string early.
    EXPECT_EQ(JSON::ToJson(DBXSync::DropboxContinueWithCursorRequestParams("AAE\"x")),
              R"({"cursor":"AAE\"x"})");
    DBXSync::DropboxCreateFolderRequestParams create;
    create.path = "/new";
    EXPECT_EQ(JSON::ToJson(create), R"({"path":"/new","autorename":false})");
    DBXSync::DropboxDeletePathRequestParams remove;
    remove.path = "/old";
    EXPECT_EQ(JSON::ToJson(remove), R"({"path":"/old"})");
    DBXSync::DropboxMoveFileRequestParams move;
    move.from_path = "/a";
    move.to_path = "/b";
    EXPECT_EQ(JSON::ToJson(move),
              R"({"from_path":"/a","to_path":"/b","allow_shared_folder":false,"autorename":false,)"
              R"("allow_ownership_transfer":false})");
    EXPECT_EQ(JSON::ToJson(DBXSync::DropboxGetMetadataRequestParams("/Promo.mp4")),
              R"({"path":"/Promo.mp4","include_media_info":false,"include_deleted":false,)"
              R"("include_has_explicit_shared_members":false})");
    EXPECT_EQ(JSON::ToJson(DBXSync::DropboxDownloadFileRequestParams("/a b")),
              R"({"path":"/a b"})");
    EXPECT_EQ(JSON::ToJson(DBXSync::DropboxUploadFileRequestParams("/up")),
              R"({"path":"/up","mode":"overwrite"})");
}

}  // namespace
