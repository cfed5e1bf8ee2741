/*
 * Checks the sync model: files and folders built from the store's metadata, the error type with
 * its mapping from summary text, and the envelopes that carry a result or an error. Metadata text
 * is parsed into a JsonObject and given to FromDropboxDictionary, which picks out the keys it
 * needs. DBXFile also has a second JSON form, written and read through JSON::ToJson and
 * JSON::FromJson, whose keys differ from the store's.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "sync/json/Json.hpp"
#include "sync/model/DBXError.hpp"
#include "sync/model/DBXFile.hpp"
#include "sync/model/DBXFileChange.hpp"
#include "sync/model/DBXFolder.hpp"
#include "sync/model/DropboxRequestResult.hpp"

namespace {

using DBXSync::JSON;
using DBXSync::JsonObject;
using namespace DBXSync::Model;

// Dereferences the result of the read without testing it, so the text passed in must be a JSON
// object.
JsonObject Metadata(std::string_view json) {
    return *JSON::FromJson<JsonObject>(json);
}

// Holds more keys than the file record takes up, such as is_downloadable and path_display, so the
// tests also show that extra keys do no harm.
constexpr const char* FILE_METADATA =
    R"({".tag": "file", "name": "Promo.mp4", "id": "id:a4ayc_80_OEAAAAAAAAAXw",
        "client_modified": "2015-05-12T15:50:38Z", "server_modified": "2015-05-12T15:51:00Z",
        "rev": "a1c10ce0dd78", "size": 7212, "path_lower": "/promo.mp4",
        "path_display": "/Promo.mp4", "is_downloadable": true,
        "content_hash": "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"})";

TEST(DBXFileRecord, ReadsTheStoresFileMetadata) {
    const DBXFile file = DBXFile::FromDropboxDictionary(Metadata(FILE_METADATA));
    EXPECT_EQ(file.type, DBXItemType::File);
    EXPECT_EQ(file.id, "id:a4ayc_80_OEAAAAAAAAAXw");
    EXPECT_EQ(file.name, "Promo.mp4");
    // The path comes from path_lower and not from path_display, which differs from it in case.
    EXPECT_EQ(file.path, "/promo.mp4");
    EXPECT_EQ(file.clientModified, "2015-05-12T15:50:38Z");
    EXPECT_EQ(file.serverModified, "2015-05-12T15:51:00Z");
    EXPECT_EQ(file.revision_id, "a1c10ce0dd78");
    EXPECT_EQ(file.filesize, 7212);
    EXPECT_EQ(file.contentHash, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_FALSE(file.deletedOnRemote);
}

TEST(DBXFileRecord, NonStringValuesLeaveStringFieldsEmpty) {
    // A number, a null and an array under string keys each leave the field empty, with no
    // conversion to text and no exception. The size is present because a file without one cannot
    // be read.
    const DBXFile file = DBXFile::FromDropboxDictionary(
        Metadata(R"({"id": 12, "name": null, "rev": ["x"], "path_lower": "/a", "size": 1})"));
    EXPECT_EQ(file.id, std::nullopt);
    EXPECT_EQ(file.name, std::nullopt);
    EXPECT_EQ(file.revision_id, std::nullopt);
    EXPECT_EQ(file.contentHash, std::nullopt);
    EXPECT_EQ(file.path, "/a");
}

TEST(DBXFileRecord, SizeIsReadFromItsTextFormAsA64BitInteger) {
    struct Case {
        const char* size;
        std::int64_t expected;
    };
    // Files of 2 GiB and more keep their size, so they can count as cached.
    for (const Case& c :
         {Case{"2147483648", 2147483648}, Case{"5000000000", 5000000000}, Case{"\"42\"", 42},
          Case{"7212.0", 7212}, Case{"-1", -1}, Case{"9223372036854775807", INT64_MAX}}) {
        // The size is pasted in as raw JSON, so a case can be a number or, like "42" with its
        // quotes, a string. 7212.0 is accepted because its fraction is zero; 1.5 is among the
        // failures below.
        const std::string json = std::string(R"({"size": )") + c.size + "}";
        EXPECT_EQ(DBXFile::FromDropboxDictionary(Metadata(json)).filesize, c.expected) << c.size;
    }
    for (const char* bad : {"1.5", "\"x\"", "true", "null", "[1]", "{}"}) {
        const std::string json = std::string(R"({"size": )") + bad + "}";
        EXPECT_THROW(DBXFile::FromDropboxDictionary(Metadata(json)), std::runtime_error) << bad;
    }
    // A missing size throws just like an unusable one, whereas a missing name only leaves its
    // field empty.
    EXPECT_THROW(DBXFile::FromDropboxDictionary(Metadata(R"({"name": "a"})")), std::runtime_error);
}

TEST(DBXFileRecord, ConstructorsAndDeletedMarker) {
    EXPECT_EQ(DBXFile().path, std::nullopt);
    EXPECT_EQ(DBXFile().type, DBXItemType::File);
    // The constructor trims the outer spaces, merges the double slash, drops the trailing one and
    // lowers the case; the space inside the name stays.
    EXPECT_EQ(DBXFile(" /Docs//Read Me.TXT/ ").path, "/docs/read me.txt");
    // The marker keeps its path exactly as given. The constructor would turn the same text into
    // /docs/a.txt, so a caller who compares paths must normalise before making the marker.
    const DBXFile marker = DBXFile::DeletedOnRemote("/Docs/A.txt/");
    EXPECT_EQ(marker.path, "/Docs/A.txt/");
    EXPECT_TRUE(marker.deletedOnRemote);
    EXPECT_EQ(marker.id, std::nullopt);
    EXPECT_EQ(marker.filesize, 0);
}

TEST(DBXFileRecord, MetadataFileFormRoundTripsInItsKeyOrder) {
    DBXFile file = DBXFile::FromDropboxDictionary(Metadata(FILE_METADATA));
    // Above the signed 32-bit limit of 2147483647, so the size must stay 64 bits wide in both
    // writing and reading.
    file.filesize = 3221225472;  // 3 GiB
    const std::string written = JSON::ToJson(file);
    // These keys are the record's own: revision_id where the store says rev, filesize where it
    // says size. Text in this form goes back through FromJson, not through FromDropboxDictionary.
    // The item type is written as its number, 0 for a file.
    EXPECT_EQ(
        written,
        R"({"id":"id:a4ayc_80_OEAAAAAAAAAXw","name":"Promo.mp4","type":0,"path":"/promo.mp4",)"
        R"("clientModified":"2015-05-12T15:50:38Z","serverModified":"2015-05-12T15:51:00Z",)"
        R"("revision_id":"a1c10ce0dd78","filesize":3221225472,)"
        R"("contentHash":"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",)"
        R"("deletedOnRemote":false})");
    const auto back = JSON::FromJson<DBXFile>(written);
    ASSERT_TRUE(back);
    EXPECT_EQ(JSON::ToJson(*back), written);

    // Any key order and letter case reads; missing keys stay empty.
    const auto partial =
        JSON::FromJson<DBXFile>(R"({"DeletedOnRemote":true,"PATH":"/x","extra":1})");
    ASSERT_TRUE(partial);
    EXPECT_TRUE(partial->deletedOnRemote);
    EXPECT_EQ(partial->path, "/x");
    // Empty optionals are left out, while type, filesize and deletedOnRemote appear even when the
    // input did not set them.
    EXPECT_EQ(JSON::ToJson(*partial),
              R"({"type":0,"path":"/x","filesize":0,"deletedOnRemote":true})");
}

TEST(DBXFolderRecord, ReadsOnlyItsThreeKeys) {
    const DBXFolder folder = DBXFolder::FromDropboxDictionary(Metadata(
        R"({".tag": "folder", "name": "math", "id": "id:1", "path_lower": "/homework/math"})"));
    EXPECT_EQ(folder.type, DBXItemType::Folder);
    EXPECT_EQ(folder.name, "math");
    EXPECT_EQ(folder.id, "id:1");
    EXPECT_EQ(folder.path, "/homework/math");
    EXPECT_TRUE(folder.items.empty());
    // A folder needs none of its keys, so an empty object is accepted, unlike for a file, where
    // the missing size throws.
    EXPECT_NO_THROW(DBXFolder::FromDropboxDictionary(JsonObject{}));
    EXPECT_EQ(DBXFolder("/A/B/").path, "/a/b");
    // A file's metadata reads as a folder too.
    EXPECT_EQ(DBXFolder::FromDropboxDictionary(Metadata(FILE_METADATA)).path, "/promo.mp4");
}

TEST(DBXErrorRecord, SummaryMapsToAKindByTheFirstTestThatHolds) {
    struct Case {
        const char* summary;
        DBXErrorType expected;
    };
    // The fourth case contains both conflict/file and not_found and yields RemotePathNotFound, so
    // the not_found test has to come first. Matching heeds case, and a conflict over a folder
    // falls through to the general API error, as does an empty summary.
    for (const Case& c : {Case{"path/not_found/..", DBXErrorType::RemotePathNotFound},
                          Case{"path_lookup/not_found/", DBXErrorType::RemotePathNotFound},
                          Case{"to/conflict/file/..", DBXErrorType::RemotePathAlreadyExists},
                          Case{"to/conflict/file/not_found", DBXErrorType::RemotePathNotFound},
                          Case{"to/conflict/folder/", DBXErrorType::DropboxAPIError},
                          Case{"path/NOT_FOUND/", DBXErrorType::DropboxAPIError},
                          Case{"", DBXErrorType::DropboxAPIError}}) {
        EXPECT_EQ(DBXError::DropboxAPIErrorSummaryToErrorType(c.summary), c.expected) << c.summary;
    }
    DBXError error("No internet connection", DBXErrorType::NetworkProblem);
    error.SetErrorType(DBXErrorType::ParsingError);
    error.SetErrorDescription("bad");
    EXPECT_EQ(error.ErrorType(), DBXErrorType::ParsingError);
    EXPECT_EQ(error.ErrorDescription(), "bad");
    // Pins the numeric value, so inserting an enumerator ahead of this one would fail here.
    EXPECT_EQ(static_cast<int>(DBXErrorType::RemotePathAlreadyExists), 11);
}

TEST(ResultEnvelopes, AFailureIsExactlyAnEnvelopeWithAnError) {
    const DBXError error("gone", DBXErrorType::RemotePathNotFound);
    const auto failed = DBXSync::DropboxRequestResult<bool>::Error(error);
    // false is also a valid payload for a bool result, so callers have to look at error, not at
    // data, to recognise a failure.
    EXPECT_FALSE(failed.data);
    ASSERT_TRUE(failed.error);
    EXPECT_EQ(failed.error->ErrorType(), DBXErrorType::RemotePathNotFound);
    EXPECT_FALSE(DBXSync::DropboxRequestResult<bool>(true).error);

    const auto noItem = DBXSync::DropboxRequestResult<std::shared_ptr<DBXItem>>::Error(error);
    // For a pointer payload the failed envelope holds null, so error must be checked before the
    // item is used.
    EXPECT_EQ(noItem.data, nullptr);
    const std::vector<DBXFileChange> changes{
        {DBXFile::DeletedOnRemote("/a"), DBXFileChangeType::Deleted}};
    const DBXSync::DropboxRequestResult<std::vector<DBXFileChange>> listed(changes);
    EXPECT_EQ(listed.data[0].changeType, DBXFileChangeType::Deleted);

    const auto download =
        DBXSync::DropboxFileDownloadRequestResult<std::vector<std::uint8_t>>({1, 2}, DBXFile("/a"));
    EXPECT_FALSE(download.error);
    EXPECT_EQ(download.fileMetadata->path, "/a");
    const auto downloadFailed =
        DBXSync::DropboxFileDownloadRequestResult<std::vector<std::uint8_t>>::Error(error);
    // A failed download carries no bytes and no metadata. Empty data alone does not prove a
    // failure, since a file may have no content; the error does.
    EXPECT_TRUE(downloadFailed.data.empty());
    EXPECT_FALSE(downloadFailed.fileMetadata);
    EXPECT_TRUE(downloadFailed.error);
}

}  // namespace
