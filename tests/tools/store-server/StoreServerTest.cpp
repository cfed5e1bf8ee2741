/*
 * Runs the store server and talks to it over HTTP, checking its answers for metadata, listings,
 * downloads, uploads, moves and deletions, as well as its errors, request counts and faults made
 * on purpose. The fixture starts one server for the whole suite and offers helpers that send a
 * call and, in their Ok forms, expect status 200 and parse the answer. Files, counters and fault
 * rules live on in that server from one test to the next. Tests therefore work under names of
 * their own, compare counters as differences, and use up or clear the rules they add.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>

#include "ContentHashing.hpp"
#include "platform/net/HttpClient.hpp"
#include "tests/platform/net/StoreTestSupport.hpp"

namespace {

using Json = nlohmann::json;
using platform::HttpBody;
using platform::HttpError;
using platform::HttpRequest;
using platform::HttpResponse;
using testsupport::Perform;

using storetest::ExpectedHash;
using storetest::kBlock;
using storetest::Pattern;

// With exceptions switched off the parser returns a discarded value for bad text instead of
// throwing. Empty text counts as bad too.
bool IsJson(std::string_view text) {
    return !Json::parse(text, nullptr, false).is_discarded();
}

class StoreServerTest : public ::testing::Test {
  protected:
    // The small page size lets a folder of seven entries fill three pages, so paging can be tested
    // with few files.
    static void SetUpTestSuite() { store_ = new testsupport::Store({"--page-size", "3"}); }
    static void TearDownTestSuite() { delete store_; }

    // Puts a file straight into the server's folder without an HTTP call, as a change made beside
    // the server. The parent folders are made first because a stream does not create them.
    static void Write(const std::string& relative, const std::string& bytes) {
        const auto file = store_->Root() / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // Returns the answer whatever its status, for tests that expect a refusal; RpcOk is the form
    // for calls that must succeed.
    HttpResponse Rpc(const std::string& endpoint, const std::string& json) {
        return Perform(client_, store_->Rpc("/2/files/" + endpoint, json));
    }
    Json RpcOk(const std::string& endpoint, const std::string& json) {
        const auto response = Rpc(endpoint, json);
        EXPECT_EQ(response.status, 200) << endpoint << " " << json << ": " << response.Text();
        // Parsing does not throw, so an answer that is no JSON comes back as a discarded value
        // after the status check has recorded its failure.
        return Json::parse(response.Text(), nullptr, false);
    }
    // Every entry of a listing, following its cursors; `pageSizes` receives each page's size.
    std::vector<std::string> ListAll(const std::string& arguments, const char* field,
                                     std::vector<std::size_t>* pageSizes = nullptr) {
        std::vector<std::string> values;
        auto page = RpcOk("list_folder", arguments);
        for (;;) {
            // Noted before has_more is looked at, so that the last page is counted as well.
            if (pageSizes != nullptr) pageSizes->push_back(page["entries"].size());
            for (const auto& entry : page["entries"]) values.push_back(entry[field]);
            if (!page["has_more"].get<bool>()) return values;
            // The continuing call carries the cursor alone; the folder and options of the first
            // call are not sent again.
            page = RpcOk("list_folder/continue", Json{{"cursor", page["cursor"]}}.dump());
        }
    }
    HttpResponse Download(const std::string& argument) {
        return Perform(client_, store_->Download(argument));
    }
    HttpResponse Upload(const std::string& argument, const std::string& bytes) {
        return Perform(client_, store_->Upload(argument, HttpBody::Owned(bytes)));
    }
    Json UploadOk(const std::string& argument, const std::string& bytes) {
        const auto response = Upload(argument, bytes);
        EXPECT_EQ(response.status, 200) << argument << ": " << response.Text();
        return Json::parse(response.Text(), nullptr, false);
    }

    // Static because the suite's set-up and tear-down are static and run once, around all its
    // tests.
    static testsupport::Store* store_;
    // Not static: GoogleTest builds a new fixture for each test, so a test starts with a client of
    // its own while the server stays the same.
    platform::HttpClient client_;
};

testsupport::Store* StoreServerTest::store_ = nullptr;

// Asks with a spelling that differs from the one on disk. The answer must give the stored spelling
// in name and path_display, and the lower-case form in path_lower.
TEST_F(StoreServerTest, MetadataDescribesItemsWhateverTheCaseOfThePath) {
    Write("Docs/Report.PDF", "pdf bytes");
    const auto file = RpcOk("get_metadata", R"({"path": "/docs/REPORT.pdf"})");
    EXPECT_EQ(file[".tag"], "file");
    EXPECT_EQ(file["name"], "Report.PDF");
    EXPECT_EQ(file["path_lower"], "/docs/report.pdf");
    EXPECT_EQ(file["path_display"], "/Docs/Report.PDF");
    // "pdf bytes" is 9 bytes long.
    EXPECT_EQ(file["size"], 9);
    EXPECT_EQ(file["is_downloadable"], true);
    EXPECT_EQ(file["content_hash"], ExpectedHash("pdf bytes"));
    // Revisions and ids can't be predicted, so their form is checked instead: at least nine
    // lower-case hex digits for a revision, and "id:" with a non-empty tail for an id.
    EXPECT_TRUE(std::regex_match(file["rev"].get<std::string>(), std::regex("[0-9a-f]{9,}")));
    EXPECT_TRUE(std::regex_match(file["id"].get<std::string>(), std::regex("id:[A-Za-z0-9_-]+")));
    const std::regex utc(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z)");
    EXPECT_TRUE(std::regex_match(file["server_modified"].get<std::string>(), utc));
    EXPECT_TRUE(std::regex_match(file["client_modified"].get<std::string>(), utc));

    const auto folder = RpcOk("get_metadata", R"({"path": "/DOCS", "include_deleted": false})");
    // Comparing the whole object also proves that a folder has no further fields, such as a size
    // or a revision. The id is copied from the answer itself, so for it this shows no more than
    // that the field belongs there.
    EXPECT_EQ(folder, (Json{{".tag", "folder"},
                            {"name", "Docs"},
                            {"id", folder["id"]},
                            {"path_lower", "/docs"},
                            {"path_display", "/Docs"}}));
    // A third spelling of the path leads to the same id: it belongs to the file, not to the text
    // of the request.
    EXPECT_EQ(RpcOk("get_metadata", R"({"path": "/Docs/report.pdf"})")["id"], file["id"]);
}

TEST_F(StoreServerTest, ContentHashesFollowTheBlockRule) {
    // Ties the helper to a fixed value first. Without it, the comparisons below would show only
    // that the server and the helper agree with each other.
    EXPECT_EQ(ExpectedHash(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // The sizes lie around the block edges: nothing, a single byte, exactly one block, one byte
    // into the second block, and a third block begun after two full ones.
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{1}, kBlock, kBlock + 1, 2 * kBlock + 5}) {
        const std::string bytes = Pattern(size);
        const std::string name = "hash-" + std::to_string(size) + ".bin";
        Write(name, bytes);
        EXPECT_EQ(RpcOk("get_metadata", R"({"path": "/)" + name + R"("})")["content_hash"],
                  ExpectedHash(bytes))
            << size;
    }
    // The files above were written to disk by hand. This one arrives through an upload, and its
    // hash must be the same in the upload's answer and in the header of a later download.
    const std::string bytes = Pattern(kBlock + 3);
    const auto stored = UploadOk(R"({"path": "/uploaded.bin", "mode": "overwrite"})", bytes);
    EXPECT_EQ(stored["content_hash"], ExpectedHash(bytes));
    const auto fetched = Download(R"({"path": "/uploaded.bin"})");
    EXPECT_EQ(Json::parse(*fetched.Header("Dropbox-API-Result"))["content_hash"],
              ExpectedHash(bytes));
    EXPECT_EQ(fetched.Text(), bytes);
}

TEST_F(StoreServerTest, ListingsComeInPagesAndContinueWithTheCursor) {
    // Made out of order and in mixed case. Plain byte order would put B and F first; the expected
    // listing sorts them among the small letters.
    for (const char* name : {"g", "B", "e", "a", "F", "c", "d"})
        Write(std::string("Many/") + name, name);
    std::vector<std::size_t> pageSizes;
    const auto names = ListAll(R"({"path": "/many", "recursive": false,
        "include_media_info": false, "include_deleted": false,
        "include_has_explicit_shared_members": false, "include_mounted_folders": false})",
                               "name", &pageSizes);
    // Seven entries at three to a page: 3, 3 and a last page of 1.
    EXPECT_EQ(pageSizes, (std::vector<std::size_t>{3, 3, 1}));
    EXPECT_EQ(names, (std::vector<std::string>{"a", "B", "c", "d", "e", "F", "g"}));
    // Continuing past the end gives nothing more.
    const auto last = RpcOk("list_folder", R"({"path": "/many", "limit": 3})");
    // The first page held a, B, c. This call returns d, e, F and the next one g, with has_more
    // false. That final page still has a cursor, and using it must give an empty page, not an
    // error.
    auto page = RpcOk("list_folder/continue", Json{{"cursor", last["cursor"]}}.dump());
    page = RpcOk("list_folder/continue", Json{{"cursor", page["cursor"]}}.dump());
    const auto end = RpcOk("list_folder/continue", Json{{"cursor", page["cursor"]}}.dump());
    EXPECT_FALSE(page["has_more"].get<bool>());
    EXPECT_TRUE(end["entries"].empty());
    EXPECT_FALSE(end["has_more"].get<bool>());

    // A limit in the request takes the place of the server's page size of 3.
    EXPECT_EQ(RpcOk("list_folder", R"({"path": "/many", "limit": 2})")["entries"].size(), 2u);
}

TEST_F(StoreServerTest, RecursiveListingsHoldTheFolderItselfAndEveryDepth) {
    Write("Tree/top.txt", "1");
    Write("Tree/Branch/leaf.txt", "2");
    // The folder itself comes first, then its contents in the order of their full paths, so what
    // lies in a subfolder stands before a later name one level up.
    EXPECT_EQ(ListAll(R"({"path": "/tree", "recursive": true})", "path_lower"),
              (std::vector<std::string>{"/tree", "/tree/branch", "/tree/branch/leaf.txt",
                                        "/tree/top.txt"}));
    // The empty path is the root. Other tests leave files there too, so the test searches the
    // listing for single paths instead of comparing all of it. Without "recursive", /tree appears
    // but nothing below it.
    const auto paths = ListAll(R"({"path": ""})", "path_lower");
    EXPECT_NE(std::find(paths.begin(), paths.end(), "/tree"), paths.end());
    EXPECT_EQ(std::find(paths.begin(), paths.end(), "/tree/top.txt"), paths.end());
}

// Refusals that depend on what the store holds, or on the form of a path, come as status 409 with
// a JSON body. The table pairs a call with the start of the summary it must return.
TEST_F(StoreServerTest, EndpointErrorsCarryTheirSummaries) {
    Write("f.txt", "file");
    Write("d/inside.txt", "x");
    struct Case {
        const char* endpoint;  // "download" and "upload" take the argument in the header
        std::string argument;
        const char* summary;
    };
    // The calls are refused and leave f.txt and d as they are, which is why the cases can share
    // them. Several use another case, such as /F.txt for f.txt, to show that conflicts are found
    // whatever the spelling.
    const std::vector<Case> cases = {
        {"get_metadata", R"({"path": "/nothing"})", "path/not_found/"},
        {"get_metadata", R"({"path": "/f.txt/below"})", "path/not_found/"},
        {"get_metadata", R"({"path": "/a//b"})", "path/malformed_path/"},
        {"get_metadata", R"({"path": "/d/../f.txt"})", "path/malformed_path/"},
        {"list_folder", R"({"path": "/nothing"})", "path/not_found/"},
        {"list_folder", R"({"path": "/F.TXT"})", "path/not_folder/"},
        {"list_folder/continue", R"({"cursor": "1-1-0"})", "reset/"},
        {"download", R"({"path": "/nothing"})", "path/not_found/"},
        {"download", R"({"path": "/D"})", "path/not_file/"},
        {"create_folder_v2", R"({"path": "/D"})", "path/conflict/folder/"},
        {"create_folder_v2", R"({"path": "/f.txt"})", "path/conflict/file/"},
        {"create_folder_v2", R"({"path": "/f.txt/sub"})", "path/conflict/file_ancestor/"},
        {"delete_v2", R"({"path": "/nothing"})", "path_lookup/not_found/"},
        {"move_v2", R"({"from_path": "/nothing", "to_path": "/x"})", "from_lookup/not_found/"},
        {"move_v2", R"({"from_path": "/d", "to_path": "/F.txt"})", "to/conflict/file/"},
        {"move_v2", R"({"from_path": "/f.txt", "to_path": "/d"})", "to/conflict/folder/"},
        {"move_v2", R"({"from_path": "/d", "to_path": "/d/deeper"})",
         "cant_move_folder_into_itself/"},
        {"upload", R"({"path": "/f.txt", "mode": "add"})", "path/conflict/file/"},
        {"upload", R"({"path": "/d", "mode": "overwrite"})", "path/conflict/folder/"},
        {"upload", R"({"path": "/f.txt", "mode": {".tag": "update", "update": "123456789"}})",
         "path/conflict/file/"},
        {"upload", R"({"path": "/new.txt", "content_hash": "00"})", "content_hash_mismatch/"},
    };
    for (const auto& c : cases) {
        // Copied into a string so that the comparisons below look at the text; two char pointers
        // would be compared by address.
        const std::string endpoint = c.endpoint;
        const auto response = endpoint == "download" ? Download(c.argument)
                              : endpoint == "upload" ? Upload(c.argument, "bytes")
                                                     : Rpc(endpoint, c.argument);
        EXPECT_EQ(response.status, 409) << endpoint << " " << c.argument << ": " << response.Text();
        const auto body = Json::parse(response.Text(), nullptr, false);
        // Has to stop the test on failure, since value() throws when the JSON is not an object.
        ASSERT_TRUE(body.is_object()) << response.Text();
        const std::string summary = body.value("error_summary", "");
        // Only the start is compared, which leaves the server free to add something after the last
        // slash.
        EXPECT_TRUE(summary.starts_with(c.summary))
            << endpoint << " " << c.argument << ": " << summary;
        // The outer tag is the first part of the summary: "path" for "path/not_found/", "reset"
        // for "reset/".
        EXPECT_EQ(body["error"][".tag"], summary.substr(0, summary.find('/')));
    }
    // f.txt is still there after the refused moves and uploads, and the upload whose content hash
    // was wrong has left no file behind.
    EXPECT_EQ(Rpc("get_metadata", R"({"path": "/f.txt"})").status, 200);
    EXPECT_FALSE(std::filesystem::exists(store_->Root() / "new.txt"));
}

// A request that is wrong in itself gets status 400 and plain text, unlike the 409 and JSON for a
// well-formed request the store can't carry out.
TEST_F(StoreServerTest, RefusedInputIsAnsweredInPlainText) {
    // Builds the header list from nothing so that Content-Type can be wrong or, with an empty
    // type, missing altogether.
    const auto rpc = [](const std::string& body, const std::string& type) {
        auto request = store_->Rpc("/2/files/get_metadata", body);
        request.headers = {{"Authorization", std::string("Bearer ") + testsupport::kToken}};
        if (!type.empty()) request.headers.push_back({"Content-Type", type});
        return request;
    };
    // Replaces the whole list instead of adding to it, so a case must name every header it still
    // wants to send.
    const auto withHeaders = [](HttpRequest request, std::vector<platform::HttpHeader> headers) {
        request.headers = std::move(headers);
        return request;
    };
    const std::string bearer = std::string("Bearer ") + testsupport::kToken;
    // A valid argument for a file that does not exist. With correct headers it would be answered
    // 409, so a 400 shows that the headers were the reason.
    const std::string metadata = R"({"path": "/x"})";
    struct Case {
        const char* what;
        HttpRequest request;
    };
    // The bad parts are tried one at a time: the body's syntax, its fields and their types, the
    // form of the path, the headers. The root is the empty path, so "/" is refused as a path, and
    // the root itself has no metadata to give.
    std::vector<Case> cases = {
        {"malformed JSON", rpc(R"({"path": "/x")", "application/json")},
        {"a JSON array", rpc(R"(["/x"])", "application/json")},
        {"an empty body", rpc("", "application/json")},
        {"wrong Content-Type", rpc(metadata, "text/plain")},
        {"no Content-Type", rpc(metadata, "")},
        {"unknown field", rpc(R"({"path": "/x", "colour": "red"})", "application/json")},
        {"wrong type", rpc(R"({"path": 3})", "application/json")},
        {"missing field", rpc(R"({"include_deleted": true})", "application/json")},
        {"the root written as /", rpc(R"({"path": "/"})", "application/json")},
        {"metadata of the root", rpc(R"({"path": ""})", "application/json")},
        {"a path without its slash", rpc(R"({"path": "x"})", "application/json")},
        {"raw UTF-8 in Dropbox-API-Arg", store_->Download("{\"path\": \"/caf\xc3\xa9\"}")},
        {"no Dropbox-API-Arg", withHeaders(store_->Download("{}"), {{"Authorization", bearer}})},
        {"upload as a form",
         withHeaders(store_->Upload(R"({"path": "/u"})", HttpBody::Owned(std::string("x"))),
                     {{"Authorization", bearer},
                      {"Content-Type", "application/x-www-form-urlencoded"},
                      {"Dropbox-API-Arg", R"({"path": "/u"})"}})},
        {"no Authorization",
         withHeaders(rpc(metadata, "application/json"), {{"Content-Type", "application/json"}})},
        {"Authorization without Bearer",
         withHeaders(rpc(metadata, "application/json"), {{"Authorization", testsupport::kToken},
                                                         {"Content-Type", "application/json"}})},
    };
    // The loop variable is not const because the request is moved out of its case.
    for (auto& c : cases) {
        const auto response = Perform(client_, std::move(c.request));
        EXPECT_EQ(response.status, 400) << c.what << ": " << response.Text();
        EXPECT_FALSE(IsJson(response.Text())) << c.what;
        EXPECT_TRUE(response.Header("Content-Type").value_or("").starts_with("text/plain"))
            << c.what;
    }
}

TEST_F(StoreServerTest, AWrongTokenIsUnauthorized) {
    auto request = store_->Rpc("/2/files/get_metadata", R"({"path": "/x"})");
    // Relies on the store's helper putting Authorization first in the list. The token is the right
    // one with a letter added, so a check of its beginning alone would let it pass.
    request.headers[0].value = std::string("Bearer ") + testsupport::kToken + "x";
    const auto response = Perform(client_, std::move(request));
    EXPECT_EQ(response.status, 401);
    // This refusal is JSON with a summary and a tag, as the 409 answers are, and not the plain
    // text of a 400.
    const auto body = Json::parse(response.Text());
    EXPECT_TRUE(body["error_summary"].get<std::string>().starts_with("invalid_access_token/"));
    EXPECT_EQ(body["error"][".tag"], "invalid_access_token");
}

TEST_F(StoreServerTest, NonAsciiNamesTravelInHeadersAsEscapes) {
    // "/Été/Ça 😀.txt", written with \u escapes and a surrogate pair.
    const auto stored = UploadOk(
        R"({"path": "/\u00c9t\u00e9/\u00c7a \ud83d\ude00.txt", "mode": "add"})", "bonjour");
    // The literal is split because a \x escape takes in all hex digits that follow: in "\x87a" the
    // letter a would become part of the escape.
    EXPECT_EQ(stored["name"],
              "\xc3\x87"
              "a \xf0\x9f\x98\x80.txt");
    // Lower-casing reaches beyond ASCII: É becomes é and Ç becomes ç, while the emoji stays as it
    // is.
    EXPECT_EQ(stored["path_lower"],
              "/\xc3\xa9t\xc3\xa9/\xc3\xa7"
              "a \xf0\x9f\x98\x80.txt");
    // On disk the names keep the case they were sent in, as UTF-8 and not as escapes.
    EXPECT_TRUE(std::filesystem::exists(store_->Root() / "\xc3\x89t\xc3\xa9" /
                                        "\xc3\x87"
                                        "a \xf0\x9f\x98\x80.txt"));

    // The accented letters are in the opposite case here where they can be, so the lookup must
    // ignore case for them too.
    const auto fetched = Download(R"({"path": "/\u00c9T\u00c9/\u00e7A \ud83d\ude00.TXT"})");
    ASSERT_EQ(fetched.status, 200) << fetched.Text();
    EXPECT_EQ(fetched.Text(), "bonjour");
    const std::string result = fetched.Header("Dropbox-API-Result").value_or("");
    // The header may hold printable ASCII alone, 0x20 to 0x7E. Taking the character as unsigned
    // keeps UTF-8 bytes above 0x7F instead of letting them turn negative.
    EXPECT_TRUE(std::all_of(result.begin(), result.end(), [](unsigned char c) {
        return c >= 0x20 && c < 0x7F;
    })) << result;
    EXPECT_EQ(Json::parse(result)["path_display"],
              "/\xc3\x89t\xc3\xa9/\xc3\x87"
              "a \xf0\x9f\x98\x80.txt");
    // A JSON body may carry UTF-8 as it is.
    EXPECT_EQ(RpcOk("get_metadata", "{\"path\": \"/\xc3\xa9t\xc3\xa9\"}")["name"],
              "\xc3\x89t\xc3\xa9");
}

// One file is followed through its life: created, overwritten, moved, renamed and deleted. The id
// must survive up to the deletion, while the overwrite must change the revision. The steps depend
// on one another.
TEST_F(StoreServerTest, WritesKeepIdsAndChangeRevisions) {
    // Neither folder exists yet; the one call makes /Work along with /Work/Sub.
    const auto folder = RpcOk("create_folder_v2", R"({"path": "/Work/Sub", "autorename": false})");
    EXPECT_EQ(folder["metadata"]["path_display"], "/Work/Sub");
    // The answers to create_folder_v2 and upload leave the tag out, while those to move_v2 and
    // delete_v2 carry it, as checked below.
    EXPECT_FALSE(folder["metadata"].contains(".tag"));

    const auto first = UploadOk(R"({"path": "/work/sub/a.txt", "mode": "overwrite"})", "one");
    // The request said /work/sub, but the file goes into the existing folders and is shown with
    // their spelling.
    EXPECT_EQ(first["path_display"], "/Work/Sub/a.txt");
    EXPECT_FALSE(first.contains(".tag"));
    const auto second = UploadOk(
        R"({"path": "/work/sub/A.TXT", "mode": "overwrite", "client_modified": "2015-05-12T15:50:38Z"})",
        "two!");
    // A.TXT names the same file as a.txt, so this is an overwrite: the id stays and the revision
    // changes. The given client_modified is returned as it was sent.
    EXPECT_EQ(second["id"], first["id"]);
    EXPECT_NE(second["rev"], first["rev"]);
    EXPECT_EQ(second["size"], 4);
    EXPECT_EQ(second["client_modified"], "2015-05-12T15:50:38Z");
    EXPECT_EQ(second["content_hash"], ExpectedHash("two!"));

    const auto moved =
        RpcOk("move_v2", R"({"from_path": "/work/sub/a.txt", "to_path": "/Work/b.txt",
        "allow_shared_folder": false, "autorename": false, "allow_ownership_transfer": false})");
    EXPECT_EQ(moved["metadata"][".tag"], "file");
    EXPECT_EQ(moved["metadata"]["id"], first["id"]);
    EXPECT_EQ(moved["metadata"]["path_lower"], "/work/b.txt");

    // Source and target differ in case alone. The target name is found to exist, but it is the
    // file itself, so this must count as a rename and not as a conflict.
    const auto renamed =
        RpcOk("move_v2", R"({"from_path": "/work/b.txt", "to_path": "/work/B.txt"})");
    EXPECT_EQ(renamed["metadata"]["name"], "B.txt");
    EXPECT_EQ(renamed["metadata"]["id"], first["id"]);

    const auto copy = UploadOk(R"({"path": "/work/b.txt", "autorename": true})", "again");
    // B.txt stands in the way of b.txt, so a number is put before the extension. The new name
    // follows the spelling of the request, not that of the file already there.
    EXPECT_EQ(copy["name"], "b (1).txt");

    // Deleting the folder takes its contents along, the two files and the subfolder, and the path
    // may again be in any case.
    const auto deleted = RpcOk("delete_v2", R"({"path": "/WORK"})");
    EXPECT_EQ(deleted["metadata"][".tag"], "folder");
    EXPECT_EQ(Rpc("get_metadata", R"({"path": "/work/B.txt"})").status, 409);
    EXPECT_FALSE(std::filesystem::exists(store_->Root() / "Work"));
}

TEST_F(StoreServerTest, StatsCountEveryRequestPerEndpoint) {
    Write("counted.txt", "1");
    // Earlier tests have already raised the counters of the shared server, so their values are
    // read first and the differences compared.
    const long metadata = store_->Served(client_, "/2/files/get_metadata");
    const long listings = store_->Served(client_, "/2/files/list_folder");
    const long downloads = store_->Served(client_, "/2/files/download");
    RpcOk("get_metadata", R"({"path": "/counted.txt"})");
    Rpc("get_metadata", R"({"path": "/not-there"})");
    RpcOk("list_folder", R"({"path": ""})");
    // Two more, since the call that ended in an error counts like the one that succeeded.
    EXPECT_EQ(store_->Served(client_, "/2/files/get_metadata"), metadata + 2);
    EXPECT_EQ(store_->Served(client_, "/2/files/list_folder"), listings + 1);
    EXPECT_EQ(store_->Served(client_, "/2/files/download"), downloads);
}

TEST_F(StoreServerTest, FaultsProduceEveryKindOfBrokenAnswer) {
    Write("faulty.txt", "some content");
    const std::string metadata = R"({"path": "/faulty.txt"})";
    const std::string download = R"({"path": "/faulty.txt"})";
    // Pairs a rule with the call it is aimed at and the check of the broken answer. A rule without
    // a count hits once.
    struct Case {
        const char* rule;
        bool isDownload;
        std::function<void(const HttpResponse&)> check;
    };
    const std::vector<Case> cases = {
        {"html500:/2/files/get_metadata", false,
         [](const HttpResponse& r) {
             EXPECT_EQ(r.status, 500);
             EXPECT_EQ(r.Header("Content-Type"), "text/html");
             EXPECT_TRUE(r.Text().starts_with("<!DOCTYPE html>"));
         }},
        {"ratelimit=7:/2/files/get_metadata", false,
         [](const HttpResponse& r) {
             EXPECT_EQ(r.status, 429);
             EXPECT_EQ(r.Header("Retry-After"), "7");
             EXPECT_TRUE(Json::parse(r.Text())["error_summary"].get<std::string>().starts_with(
                 "too_many_requests/"));
         }},
        {"badjson:/2/files/get_metadata", false,
         [](const HttpResponse& r) {
             EXPECT_EQ(r.status, 200);
             EXPECT_FALSE(IsJson(r.Text()));
         }},
        {"badjson:/2/files/download", true,
         [](const HttpResponse& r) {
             EXPECT_EQ(r.status, 200);
             // For a download the damage goes into the result header; the bytes of the file arrive
             // whole.
             EXPECT_EQ(r.Text(), "some content");
             EXPECT_FALSE(IsJson(r.Header("Dropbox-API-Result").value_or("{}")));
         }},
        {"noresult:/2/files/download", true,
         [](const HttpResponse& r) {
             EXPECT_EQ(r.status, 200);
             EXPECT_EQ(r.Text(), "some content");
             EXPECT_FALSE(r.Header("Dropbox-API-Result").has_value());
         }},
        {"truncate:/2/files/get_metadata", false,
         [](const HttpResponse& r) {
             // The status line arrives before the connection breaks, so the client reports 200
             // together with an error. Compare the drop rule below, where nothing arrives and the
             // status stays 0.
             EXPECT_EQ(r.error, HttpError::ConnectionLost);
             EXPECT_EQ(r.status, 200);
         }},
        {"endless=2:/2/files/get_metadata", false,
         [](const HttpResponse& r) {
             EXPECT_EQ(r.status, 200);
             const Json page = Json::parse(r.Text());
             // The value sets the number of entries. The answer is a listing even though metadata
             // was asked for, and it says that more will follow.
             EXPECT_EQ(page["entries"].size(), 2u);
             EXPECT_TRUE(page["has_more"].get<bool>());
             EXPECT_TRUE(page["cursor"].get<std::string>().starts_with("endless-cursor-"));
         }},
        {"oversize=100000:/2/files/download", true,
         [](const HttpResponse& r) {
             EXPECT_EQ(r.status, 200);
             // The body has the size given in the rule, while the header still tells the true
             // size: "some content" is 12 bytes.
             EXPECT_EQ(r.body.size(), 100000u);
             EXPECT_EQ(Json::parse(r.Header("Dropbox-API-Result").value_or("{}"))["size"], 12);
         }},
        {"drop:/2/files/download:2", true,
         [](const HttpResponse& r) {
             // The count is 2 because the client sends a call again by itself when a connection
             // used before is lost. One download thus uses up both hits, and the next is answered
             // normally.
             EXPECT_EQ(r.error, HttpError::ConnectionLost);
             EXPECT_EQ(r.status, 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        // Added just before its call, so that no rule is left waiting to hit the call of another
        // case.
        store_->AddFault(client_, c.rule);
        c.check(c.isDownload ? Download(download) : Rpc("get_metadata", metadata));
        // The rule is used up: the next call is answered normally.
        EXPECT_TRUE(
            (c.isDownload ? Download(download) : Rpc("get_metadata", metadata)).Succeeded());
    }
}

TEST_F(StoreServerTest, AnErrorAnswerCanBeMadeMalformedToo) {
    store_->AddFault(client_, "badjson:/2/files/delete_v2");
    // The path does not exist, so the answer is an error to begin with. The fault spoils its body
    // but leaves the status at 409.
    const auto response = Rpc("delete_v2", R"({"path": "/no-such-thing"})");
    EXPECT_EQ(response.status, 409);
    EXPECT_FALSE(IsJson(response.Text()));
}

TEST_F(StoreServerTest, FaultRulesAreAddedAndClearedAtRunTime) {
    // Posts to the control endpoints with no Authorization header and the rules as the bare body;
    // returns the status alone.
    const auto control = [this](const std::string& endpoint, const std::string& body) {
        HttpRequest request;
        request.method = platform::HttpMethod::Post;
        request.url = store_->Url() + endpoint;
        request.caFile = store_->CaFile();
        request.body = HttpBody::Owned(body);
        return Perform(client_, std::move(request)).status;
    };
    // One body can hold several rules, one to a line. The first has no limit, so both listings
    // below fail.
    EXPECT_EQ(control("/fault", "html500:/2/files/*:*\nratelimit:/ping"), 200);
    EXPECT_EQ(Rpc("list_folder", R"({"path": ""})").status, 500);
    EXPECT_EQ(Rpc("list_folder", R"({"path": ""})").status, 500);
    EXPECT_EQ(control("/fault", "no such rule"), 400);
    // Also needed by the tests that follow: the unlimited rule would go on breaking file calls on
    // the shared server.
    EXPECT_EQ(control("/fault/clear", ""), 200);
    EXPECT_EQ(Rpc("list_folder", R"({"path": ""})").status, 200);
}

}  // namespace
