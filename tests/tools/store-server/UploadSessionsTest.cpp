/*
 * Checks uploads sent in pieces: a session is started, takes appends at a given offset and is
 * finished under a path. The fixture runs one server with a 4 MiB limit on a body and has helpers
 * that build the arguments, send the call and expect either success or a refusal. What ties the
 * calls together is the session id and the offset, which must equal the number of bytes the
 * session already holds. The tests cover the whole path to the stored file, refusals that leave a
 * session usable, a lost answer, malformed arguments and the limit.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include "ContentHashing.hpp"
#include "platform/net/HttpClient.hpp"
#include "tests/platform/net/StoreTestSupport.hpp"

namespace {

using Json = nlohmann::json;
using platform::HttpBody;
using platform::HttpResponse;
using storetest::ExpectedHash;
using storetest::Pattern;
using testsupport::Perform;

// Given to the server as an option and used for the test bodies, so both sides agree on the edge:
// 4194304 bytes.
constexpr std::size_t kLimit = 4 * 1024 * 1024;

// Binary mode keeps the bytes as they are, so the result can be compared with what was sent.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The server and its files are shared by the tests of the suite, so they store under different
// names; the client is new for each test.
class UploadSessionsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        store_ = new testsupport::Store({"--upload-limit", std::to_string(kLimit)});
    }
    static void TearDownTestSuite() { delete store_; }

    // A content call: the argument in Dropbox-API-Arg, the bytes as the body.
    HttpResponse Call(const std::string& endpoint, const Json& argument, const std::string& bytes,
                      platform::HttpClient* client = nullptr) {
        // Starts from an ordinary upload, which already has the headers of a content call, and
        // then points it at the wanted endpoint. A caller may pass a client of its own to control
        // which connection is used.
        auto request = store_->Upload(argument.dump(), HttpBody::Owned(bytes));
        request.url = store_->Url() + "/2/files/" + endpoint;
        return Perform(client != nullptr ? *client : client_, std::move(request));
    }
    Json CallOk(const std::string& endpoint, const Json& argument, const std::string& bytes) {
        const auto response = Call(endpoint, argument, bytes);
        EXPECT_EQ(response.status, 200) << endpoint << " " << argument << ": " << response.Text();
        return Json::parse(response.Text(), nullptr, false);
    }
    // The error of a 409 answer.
    Json CallRefused(const std::string& endpoint, const Json& argument, const std::string& bytes) {
        // A refusal is status 409 with a JSON body. Refusals with status 400 are plain text and go
        // through Call instead.
        const auto response = Call(endpoint, argument, bytes);
        EXPECT_EQ(response.status, 409) << endpoint << " " << argument << ": " << response.Text();
        return Json::parse(response.Text(), nullptr, false);
    }
    std::string Start(const std::string& bytes, bool close = false) {
        // The bytes count towards the offset: after Start("12345") the next call must say 5.
        return CallOk("upload_session/start", {{"close", close}}, bytes)["session_id"];
    }
    // The offset is where the bytes of the call are to begin, not where they end.
    static Json Cursor(const std::string& session, std::size_t offset) {
        return {{"session_id", session}, {"offset", offset}};
    }
    static Json Finish(const std::string& session, std::size_t offset, const std::string& path,
                       const char* mode = "add") {
        // The cursor says where the session stands, the commit where the file goes. Bytes sent
        // along with a finish are added at the offset before the file is stored.
        return {{"cursor", Cursor(session, offset)}, {"commit", {{"path", path}, {"mode", mode}}}};
    }

    static testsupport::Store* store_;
    platform::HttpClient client_;
};

testsupport::Store* UploadSessionsTest::store_ = nullptr;

TEST_F(UploadSessionsTest, ASessionStoresItsPiecesInOrderUnderTheWholeFilesHash) {
    // Three pieces of 3 MiB and a short last one: block boundaries fall inside pieces.
    const std::string whole = Pattern(9 * 1024 * 1024 + 5);
    // A piece of 3 MiB stays below the limit of 4 MiB, while the whole file is more than twice
    // that limit: the limit holds for one body, not for the file.
    const std::size_t piece = 3 * 1024 * 1024;
    const std::string session = Start(whole.substr(0, piece));
    // A successful append answers with JSON null.
    EXPECT_TRUE(CallOk("upload_session/append_v2", {{"cursor", Cursor(session, piece)}},
                       whole.substr(piece, piece))
                    .is_null());
    // The bytes of a closing append are still taken in, so the finish below starts at three
    // pieces.
    CallOk("upload_session/append_v2", {{"cursor", Cursor(session, 2 * piece)}, {"close", true}},
           whole.substr(2 * piece, piece));
    // A closed session takes no more appends, but its finish may still carry bytes.
    const auto stored =
        CallOk("upload_session/finish", Finish(session, 3 * piece, "/Big/Whole.bin"),
               whole.substr(3 * piece));
    EXPECT_EQ(stored["path_display"], "/Big/Whole.bin");
    EXPECT_EQ(stored["size"], whole.size());
    EXPECT_EQ(stored["content_hash"], ExpectedHash(whole));
    EXPECT_FALSE(stored.contains(".tag"));
    EXPECT_EQ(ReadFile(store_->Root() / "Big" / "Whole.bin"), whole);
    // A finished session is gone.
    const auto again =
        CallRefused("upload_session/finish", Finish(session, whole.size(), "/Big/Again.bin"), "");
    EXPECT_TRUE(again["error_summary"].get<std::string>().starts_with("lookup_failed/not_found/"));
}

TEST_F(UploadSessionsTest, SessionErrorsCarryTheirSummariesAndTheOffsetReached) {
    std::ofstream(store_->Root() / "taken.txt") << "here first";
    std::filesystem::create_directory(store_->Root() / "Folder");
    // The open session stands at offset 5 and the closed one at 3. The cases use these offsets
    // wherever the offset is not the thing being tested, so that the expected error is the one
    // that appears.
    const std::string open = Start("12345");
    const std::string closed = Start("abc", true);
    struct Case {
        const char* endpoint;
        Json argument;
        std::string body;
        const char* summary;
        Json error;  // the error object, when the case checks all of it
    };
    // The refused append with a wrong hash must not add its byte: the finishes after it still use
    // offset 5 and have to fail for their path, not for their offset. Bodies of one byte over the
    // limit are refused for a start, an append and a plain upload alike.
    const Case cases[] = {
        {"upload_session/append_v2",
         {{"cursor", Cursor("no-such-session", 0)}},
         "x",
         "not_found/",
         {{".tag", "not_found"}}},
        {"upload_session/append_v2",
         {{"cursor", Cursor(open, 3)}},
         "x",
         "incorrect_offset/",
         {{".tag", "incorrect_offset"}, {"correct_offset", 5}}},
        {"upload_session/append_v2",
         {{"cursor", Cursor(closed, 3)}},
         "x",
         "closed/",
         {{".tag", "closed"}}},
        {"upload_session/append_v2",
         {{"cursor", Cursor(open, 5)}, {"content_hash", ExpectedHash("other")}},
         "x",
         "content_hash_mismatch/",
         nullptr},
        {"upload_session/finish",
         Finish("no-such-session", 0, "/x"),
         "",
         "lookup_failed/not_found/",
         {{".tag", "lookup_failed"}, {"lookup_failed", {{".tag", "not_found"}}}}},
        {"upload_session/finish",
         Finish(open, 9, "/x"),
         "",
         "lookup_failed/incorrect_offset/",
         {{".tag", "lookup_failed"},
          {"lookup_failed", {{".tag", "incorrect_offset"}, {"correct_offset", 5}}}}},
        {"upload_session/finish", Finish(open, 5, "/TAKEN.txt"), "", "path/conflict/file/",
         nullptr},
        {"upload_session/finish", Finish(open, 5, "/folder", "overwrite"), "",
         "path/conflict/folder/", nullptr},
        {"upload_session/finish", Finish(open, 5, "/taken.txt/below"), "",
         "path/conflict/file_ancestor/", nullptr},
        {"upload_session/start",
         {{"close", false}},
         std::string(kLimit + 1, 'x'),
         "payload_too_large/",
         {{".tag", "payload_too_large"}}},
        {"upload_session/append_v2",
         {{"cursor", Cursor(open, 5)}},
         std::string(kLimit + 1, 'x'),
         "payload_too_large/",
         nullptr},
        {"upload",
         {{"path", "/too-large.bin"}},
         std::string(kLimit + 1, 'x'),
         "payload_too_large/",
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.endpoint) + " " + c.argument.dump());
        const Json error = CallRefused(c.endpoint, c.argument, c.body);
        EXPECT_TRUE(error.value("error_summary", "").starts_with(c.summary)) << error;
        // A case given nullptr holds a JSON null, which means that its summary alone is checked.
        if (!c.error.is_null()) {
            EXPECT_EQ(error["error"], c.error);
        }
    }
    // None of the refused calls moved the session on: it ends as it was begun.
    const auto stored = CallOk("upload_session/finish", Finish(open, 5, "/five.txt"), "");
    EXPECT_EQ(ReadFile(store_->Root() / "five.txt"), "12345");
    EXPECT_EQ(ReadFile(store_->Root() / "taken.txt"), "here first");
    EXPECT_FALSE(std::filesystem::exists(store_->Root() / "too-large.bin"));
}

TEST_F(UploadSessionsTest, AFinishRefusedForItsPathLeavesTheSessionToFinishElsewhere) {
    std::ofstream(store_->Root() / "occupied.txt") << "x";
    const std::string session = Start("first ");
    const auto refused =
        CallRefused("upload_session/finish", Finish(session, 6, "/occupied.txt"), "second");
    EXPECT_TRUE(refused["error_summary"].get<std::string>().starts_with("path/conflict/file/"));
    // The finish's own bytes were taken into the session.
    CallOk("upload_session/finish", Finish(session, 12, "/elsewhere.txt"), "");
    EXPECT_EQ(ReadFile(store_->Root() / "elsewhere.txt"), "first second");
}

TEST_F(UploadSessionsTest, AnAppendWhoseAnswerWasLostIsReportedAtTheOffsetItReached) {
    const std::string session = Start("one ");
    // Unlike drop, this fault lets the server carry out the append and then loses the answer. It
    // hits once, so the repeated call gets through.
    store_->AddFault(client_, "dropafter:/2/files/upload_session/append_v2");
    // On a new connection: on one used before, the HTTP client would send the call again itself.
    platform::HttpClient fresh;
    const auto lost =
        Call("upload_session/append_v2", {{"cursor", Cursor(session, 4)}}, "two ", &fresh);
    EXPECT_EQ(lost.error, platform::HttpError::ConnectionLost);
    // Sent again, the same bytes are refused with the offset they had reached.
    const auto again =
        CallRefused("upload_session/append_v2", {{"cursor", Cursor(session, 4)}}, "two ");
    EXPECT_EQ(again["error"]["correct_offset"], 8);
    CallOk("upload_session/append_v2", {{"cursor", Cursor(session, 8)}}, "three");
    CallOk("upload_session/finish", Finish(session, 13, "/counted.txt"), "");
    EXPECT_EQ(ReadFile(store_->Root() / "counted.txt"), "one two three");
}

TEST_F(UploadSessionsTest, MalformedSessionArgumentsAreRefusedInPlainText) {
    // An open session at offset 0, so the calls below are refused for the form of their arguments
    // and not for the state of the session.
    const std::string session = Start("");
    // In turn: no cursor, a cursor without its offset, a negative offset, an unknown field, and a
    // cursor of the wrong type.
    const Json cases[] = {
        Json{{"close", false}},
        Json{{"cursor", {{"session_id", session}}}},
        Json{{"cursor", {{"session_id", session}, {"offset", -1}}}},
        Json{{"cursor", Cursor(session, 0)}, {"colour", "red"}},
        Json{{"cursor", "not an object"}},
    };
    for (const auto& argument : cases) {
        const auto response = Call("upload_session/append_v2", argument, "x");
        EXPECT_EQ(response.status, 400) << argument << ": " << response.Text();
        EXPECT_TRUE(
            response.Text().starts_with("Error in call to API function "
                                        "\"files/upload_session/append_v2\""))
            << response.Text();
    }
    // Asking for a concurrent session is refused as a bad request and not quietly treated as an
    // ordinary one.
    const auto concurrent =
        Call("upload_session/start", {{"session_type", {{".tag", "concurrent"}}}}, "");
    EXPECT_EQ(concurrent.status, 400) << concurrent.Text();
    // A finish needs a commit, since without it there is no path to store the file under.
    const auto commitless = Call("upload_session/finish", {{"cursor", Cursor(session, 0)}}, "");
    EXPECT_EQ(commitless.status, 400) << commitless.Text();
}

TEST_F(UploadSessionsTest, ABodyOverTheLimitIsRefusedAndItsConnectionClosed) {
    const auto response = Call("upload", {{"path", "/over.bin"}, {"mode", "overwrite"}},
                               std::string(kLimit + 1, 'x'));
    EXPECT_EQ(response.status, 409);
    // The answer announces that the connection ends here, so the client can't send its next call
    // on it.
    EXPECT_EQ(response.Header("Connection"), "close");
    // The limit itself is still allowed: 4194304 bytes pass, one more does not.
    const auto at =
        Call("upload", {{"path", "/at.bin"}, {"mode", "overwrite"}}, std::string(kLimit, 'x'));
    EXPECT_EQ(at.status, 200) << at.Text();
}

}  // namespace
