/*
 * Compares escaped JSON with exact expected texts, then sends a real request argument through
 * escaping and parsing to show that its value survives.
 */
#include <gtest/gtest.h>

#include "sync/json/Json.hpp"
#include "sync/model/DropboxRequestParams.hpp"
#include "sync/requests/HeaderSafeJson.hpp"

namespace {

TEST(HeaderSafeJson, EscapesEverythingFromDelUp) {
    struct Case {
        std::string json;
        std::string safe;
    };
    for (const Case& c : {
             Case{R"({"path":"/plain.txt"})", R"({"path":"/plain.txt"})"},
             Case{"{\"path\":\"/gr\xC3\xBC\xC3\x9F\x65\"}", R"({"path":"/gr\u00fc\u00dfe"})"},
             Case{"\"\xE2\x82\xAC\"", R"("\u20ac")"},
             Case{"\"\xF0\x9F\x98\x80\"", R"("\ud83d\ude00")"},
             Case{"\"\x7F\"", R"("\u007f")"},
             Case{"\"a\xFF"
                  "b\"",
                  R"("a\ufffdb")"},
             Case{"\"\xC3\"", R"("\ufffd")"},
             Case{"\"\xED\xA0\x80\"", R"("\ufffd\ufffd\ufffd")"},
         }) {
        EXPECT_EQ(DBXSync::HeaderSafeJson(c.json), c.safe) << c.json;
    }
}

TEST(HeaderSafeJson, TheEscapedTextReadsBackAsTheSameValue) {
    const std::string path = "/Grüße/naïve 😀 €.txt";
    const std::string safe = DBXSync::HeaderSafeJson(
        DBXSync::JSON::ToJson(DBXSync::DropboxDownloadFileRequestParams(path)));
    // Read as unsigned, since a plain char may be negative for bytes from 0x80 up.
    for (unsigned char c : safe) EXPECT_TRUE(c >= 0x20 && c < 0x7F);
    const auto back = DBXSync::JSON::FromJson<DBXSync::JsonObject>(safe);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Find("path")->Get<std::string>(), path);
}

}  // namespace
