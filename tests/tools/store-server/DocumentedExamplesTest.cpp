// Every endpoint the store serves, called exactly as the API documentation's curl examples
// call it ("curl -X POST URL --header ... [--data ... | --data-binary @file]"), on one
// connection: what anyone who tries those examples against the store gets.
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <optional>
#include <regex>

#include "tests/platform/net/StoreTestSupport.hpp"

namespace {

using Json = nlohmann::json;

struct Answer {
    long status = 0;
    std::string body;
    std::string result;  // the Dropbox-API-Result header
    long newConnections = 0;
};

// What "curl -X POST" sends: no body at all without --data (so no Content-Length either), and
// with --data or --data-binary the bytes with their length.
class ExampleCaller {
  public:
    explicit ExampleCaller(const testsupport::Store& store)
        : store_(store), curl_(curl_easy_init()) {}
    ~ExampleCaller() { curl_easy_cleanup(curl_); }

    Answer Post(const std::string& endpoint, const std::vector<std::string>& headers,
                const std::optional<std::string>& data) {
        Answer answer;
        curl_easy_reset(curl_);
        curl_slist* list = nullptr;
        list = curl_slist_append(
            list, (std::string("Authorization: Bearer ") + testsupport::kToken).c_str());
        for (const auto& header : headers) list = curl_slist_append(list, header.c_str());
        curl_easy_setopt(curl_, CURLOPT_URL, (store_.Url() + endpoint).c_str());
        curl_easy_setopt(curl_, CURLOPT_CAINFO, store_.CaFile().c_str());
        curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, list);
        curl_easy_setopt(curl_, CURLOPT_CUSTOMREQUEST, "POST");
        if (data) {
            curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, data->data());
            curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(data->size()));
        }
        curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &Collect);
        curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &answer.body);
        curl_easy_setopt(curl_, CURLOPT_HEADERFUNCTION, &Header);
        curl_easy_setopt(curl_, CURLOPT_HEADERDATA, &answer.result);
        curl_easy_setopt(curl_, CURLOPT_TIMEOUT, 30L);
        const CURLcode code = curl_easy_perform(curl_);
        curl_slist_free_all(list);
        EXPECT_EQ(code, CURLE_OK) << endpoint << ": " << curl_easy_strerror(code);
        curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &answer.status);
        curl_easy_getinfo(curl_, CURLINFO_NUM_CONNECTS, &answer.newConnections);
        return answer;
    }

  private:
    static std::size_t Collect(char* data, std::size_t size, std::size_t count, void* body) {
        static_cast<std::string*>(body)->append(data, size * count);
        return size * count;
    }
    static std::size_t Header(char* data, std::size_t size, std::size_t count, void* result) {
        const std::string line(data, size * count);
        const std::string name = "dropbox-api-result:";
        std::string lower = line.substr(0, std::min(line.size(), name.size()));
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == name) {
            *static_cast<std::string*>(result) =
                line.substr(name.size() + 1, line.find('\r') - name.size() - 1);
        }
        return size * count;
    }

    const testsupport::Store& store_;
    CURL* curl_;
};

struct Step {
    const char* what;
    const char* endpoint;
    std::vector<std::string> headers;
    std::optional<std::string> data;
    long status;
    std::function<void(const Answer&)> check;
};

const std::string kJson = "Content-Type: application/json";
const std::string kOctets = "Content-Type: application/octet-stream";

Json Body(const Answer& answer) {
    return Json::parse(answer.body, nullptr, false);
}

TEST(DocumentedExamples, EveryEndpointAnswersItsExampleOnOneConnection) {
    testsupport::Store store;
    ExampleCaller caller(store);
    std::string cursor;
    std::string session;
    // The examples' own file, put there by hand.
    const auto writePrimes = [&] {
        std::ofstream(store.Root() / "Homework" / "math" / "Prime_Numbers.txt") << "2 3 5 7 11";
    };
    const std::vector<std::function<Step()>> steps = {
        [&] {
            return Step{"create_folder_v2",
                        "/2/files/create_folder_v2",
                        {kJson},
                        R"({"autorename":false,"path":"/Homework/math"})",
                        200,
                        [&](const Answer& a) {
                            EXPECT_EQ(Body(a)["metadata"]["path_display"], "/Homework/math");
                            writePrimes();
                        }};
        },
        [&] {
            return Step{"get_metadata",
                        "/2/files/get_metadata",
                        {kJson},
                        R"({"include_deleted":false,"include_has_explicit_shared_members":false,)"
                        R"("include_media_info":false,"path":"/Homework/math"})",
                        200,
                        [](const Answer& a) { EXPECT_EQ(Body(a)[".tag"], "folder"); }};
        },
        [&] {
            return Step{"list_folder",
                        "/2/files/list_folder",
                        {kJson},
                        R"({"include_deleted":false,"include_has_explicit_shared_members":false,)"
                        R"("include_media_info":false,"include_mounted_folders":true,)"
                        R"("include_non_downloadable_files":true,"path":"/Homework/math",)"
                        R"("recursive":false})",
                        200,
                        [&](const Answer& a) {
                            const Json page = Body(a);
                            ASSERT_EQ(page["entries"].size(), 1u) << a.body;
                            EXPECT_EQ(page["entries"][0]["name"], "Prime_Numbers.txt");
                            cursor = page["cursor"];
                        }};
        },
        [&] {
            return Step{"list_folder/continue",
                        "/2/files/list_folder/continue",
                        {kJson},
                        Json{{"cursor", cursor}}.dump(),
                        200,
                        [](const Answer& a) { EXPECT_FALSE(Body(a)["has_more"].get<bool>()); }};
        },
        [&] {
            // The POST without a body and without Content-Length.
            return Step{"download",
                        "/2/files/download",
                        {R"(Dropbox-API-Arg: {"path":"/Homework/math/Prime_Numbers.txt"})"},
                        std::nullopt,
                        200,
                        [](const Answer& a) {
                            EXPECT_EQ(a.body, "2 3 5 7 11");
                            EXPECT_EQ(Json::parse(a.result)["size"], 10);
                        }};
        },
        [&] {
            return Step{"download without its argument",
                        "/2/files/download",
                        {},
                        std::nullopt,
                        400,
                        [](const Answer& a) {
                            EXPECT_TRUE(a.body.find("Dropbox-API-Arg") != std::string::npos)
                                << a.body;
                        }};
        },
        [&] {
            return Step{
                "get_metadata without a body",
                "/2/files/get_metadata",
                {kJson},
                std::nullopt,
                400,
                [](const Answer& a) {
                    EXPECT_TRUE(a.body.find("could not decode input as JSON") != std::string::npos)
                        << a.body;
                }};
        },
        [&] {
            return Step{"upload",
                        "/2/files/upload",
                        {R"(Dropbox-API-Arg: {"autorename":false,"mode":"add","mute":false,)"
                         R"("path":"/Homework/math/Matrices.txt","strict_conflict":false})",
                         kOctets},
                        "[[1, 0], [0, 1]]",
                        200,
                        [](const Answer& a) { EXPECT_EQ(Body(a)["size"], 16); }};
        },
        [&] {
            return Step{"upload_session/start",
                        "/2/files/upload_session/start",
                        {R"(Dropbox-API-Arg: {"close":false})", kOctets},
                        "[[2, 0], ",
                        200,
                        [&](const Answer& a) {
                            session = Body(a)["session_id"];
                            EXPECT_TRUE(std::regex_match(session, std::regex("[0-9a-f]{16}")));
                        }};
        },
        [&] {
            return Step{"upload_session/append_v2",
                        "/2/files/upload_session/append_v2",
                        {R"(Dropbox-API-Arg: {"close":false,"cursor":{"offset":9,"session_id":")" +
                             session + R"("}})",
                         kOctets},
                        "[0, 2]]",
                        200,
                        [](const Answer& a) { EXPECT_EQ(a.body, "null"); }};
        },
        [&] {
            return Step{
                "upload_session/finish",
                "/2/files/upload_session/finish",
                {R"(Dropbox-API-Arg: {"commit":{"autorename":true,"mode":"add","mute":false,)"
                 R"("path":"/Homework/math/Matrices.txt","strict_conflict":false},)"
                 R"("cursor":{"offset":16,"session_id":")" +
                     session + R"("}})",
                 kOctets},
                "",
                200,
                [&](const Answer& a) {
                    EXPECT_EQ(Body(a)["name"], "Matrices (1).txt");
                    std::ifstream in(store.Root() / "Homework" / "math" / "Matrices (1).txt");
                    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
                              "[[2, 0], [0, 2]]");
                }};
        },
        [&] {
            return Step{"delete_v2",
                        "/2/files/delete_v2",
                        {kJson},
                        R"({"path":"/Homework/math/Prime_Numbers.txt"})",
                        200,
                        [](const Answer& a) { EXPECT_EQ(Body(a)["metadata"][".tag"], "file"); }};
        },
        [&] {
            return Step{"move_v2",
                        "/2/files/move_v2",
                        {kJson},
                        R"({"allow_ownership_transfer":false,"allow_shared_folder":false,)"
                        R"("autorename":false,"from_path":"/Homework/math",)"
                        R"("to_path":"/Homework/algebra"})",
                        200,
                        [](const Answer& a) {
                            EXPECT_EQ(Body(a)["metadata"]["path_lower"], "/homework/algebra");
                        }};
        },
    };
    long connections = 0;
    for (const auto& make : steps) {
        const Step step = make();
        SCOPED_TRACE(step.what);
        const Answer answer = caller.Post(step.endpoint, step.headers, step.data);
        EXPECT_EQ(answer.status, step.status) << answer.body;
        step.check(answer);
        connections += answer.newConnections;
    }
    // No answer left anything unread on the connection, or waited for a body that never came.
    EXPECT_EQ(connections, 1);
}

}  // namespace
