#include "platform/core/JsonFile.hpp"

#include <gmock/gmock.h>

#include <string>

namespace platform {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Line and column of the character where the text stops being JSON, counted in characters
// (not bytes) from 1, and never a piece of the text itself, which may hold a secret.
TEST(JsonFile, TextThatIsNotJsonIsReportedWithLineAndColumnWithoutQuotingIt) {
    struct Case {
        std::string text;
        std::string where;
    } cases[] = {
        {"", "line 1, column 1"},
        {"{\"settings\": [", "line 1, column 15"},
        {"{\n  \"road\": {\"offset\": 0.28,}\n}", "line 2, column 27"},
        {"{\"a\": [1 2]}", "line 1, column 10"},
        {"{\"a\": tru}", "line 1, column 10"},
        {"{\"a\": 01}", "line 1, column 8"},
        {"{\"a\": \"x\\q\"}", "line 1, column 10"},
        {"{\"\xc3\xa9\": x}", "line 1, column 7"},
        {"{} {}", "line 1, column 4"},
        {"[1,]", "line 1, column 4"},
        {"{\"a\": \"\\ud800\"}", "line 1, column 14"},
        {"{\"a\": \"x\n\"}", "line 1, column 9"},
        {"{\"secret-value\": }", "line 1, column 18"},
        {"{\"a\": 1, // note\n}", "line 1, column 10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ParseJson(c.text, "settings.json");
            ADD_FAILURE() << "accepted";
        } catch (const JsonSyntaxError& error) {
            EXPECT_THAT(error.what(), StartsWith("settings.json: " + c.where + ": "));
            EXPECT_THAT(error.what(), Not(HasSubstr("secret")));
            EXPECT_THAT(error.what(), Not(HasSubstr("last read")));
        }
    }
}

TEST(JsonFile, MembersKeepTheirOrderAndARepeatedKeyItsLastValue) {
    const Json value = ParseJson(R"({"b": 1, "a": 2, "b": 3})", "x");
    EXPECT_EQ(JsonLine(value), R"({"b":3,"a":2})");
}

// A text from outside (a promotion's title, say) that is not UTF-8 still makes a line that
// reads back, rather than an exception on the way out.
TEST(JsonFile, ALineOfBytesThatAreNotUtf8ReadsBack) {
    const std::string line = JsonLine(Json{{"title", std::string("caf\xe9 \"x\"\n")}});
    EXPECT_EQ(ParseJson(line, "line")["title"], "caf\xef\xbf\xbd \"x\"\n");
}

}  // namespace
}  // namespace platform
