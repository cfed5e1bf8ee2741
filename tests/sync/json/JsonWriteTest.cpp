/*
 * Pins down the exact text that JSON::ToJson produces for objects, strings, numbers and
 * containers, and how JSON::FromJson decodes strings. Most write tests compare whole strings, so a
 * change in spacing, key order, escape form or number format shows up at once. The escape tests
 * run in both directions against text put together by hand, and the last test takes a whole
 * untyped document through reading, writing and reading again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "sync/json/Json.hpp"

namespace {

using DBXSync::JSON;
using DBXSync::JsonArray;
using DBXSync::JsonObject;
using DBXSync::JsonValue;

TEST(JsonWrite, ObjectKeepsInsertionOrderWithoutSpaces) {
    // The same two keys appear in both orders over these two lines, which rules out sorting as the
    // source of the order.
    EXPECT_EQ(JSON::ToJson(JsonObject{{"b", 1}, {"a", true}}), R"({"b":1,"a":true})");
    EXPECT_EQ(JSON::ToJson(JsonObject{{"a", 1}, {"b", true}}), R"({"a":1,"b":true})");
    EXPECT_EQ(JSON::ToJson(JsonValue{}), "null");
    EXPECT_EQ(JSON::ToJson(JsonArray{nullptr, "x", JsonArray{}, JsonObject{}}),
              R"([null,"x",[],{}])");
}

// Values share the document they were read from; changing one changes only that one.
TEST(JsonWrite, ChangingACopyLeavesTheOriginal) {
    JsonObject original{{"a", 1}};
    JsonObject copy = original;
    // Setting a key that exists replaces its value in place, so "a" still comes before "b" in the
    // copy.
    copy.Set("a", 2);
    copy.Set("b", JsonArray{"x"});
    // "b" is already there: the call returns false and the list stays, as the text of the copy
    // confirms.
    EXPECT_FALSE(copy.TryAdd("b", 3));
    EXPECT_EQ(JSON::ToJson(original), R"({"a":1})");
    EXPECT_EQ(JSON::ToJson(copy), R"({"a":2,"b":["x"]})");

    const JsonValue read = JSON::FromJson<JsonValue>(R"({"list":[1,{"k":"v"}],"n":0})");
    JsonArray list = read.Get<JsonObject>().Find("list")->Get<JsonArray>();
    // The list is added to itself as it stood before the call, with two elements. The 0 pushed
    // next therefore reaches the outer list only, and no cycle arises.
    list.push_back(list);
    list.push_back(read.Get<JsonObject>().Find("n").value());
    EXPECT_EQ(JSON::ToJson(list), R"([1,{"k":"v"},[1,{"k":"v"}],0])");
    EXPECT_EQ(JSON::ToJson(read), R"({"list":[1,{"k":"v"}],"n":0})");
}

TEST(JsonWrite, KeysGoOutVerbatim) {
    // Keys are read undecoded, so writing them unescaped gives the same document back.
    const char* json = R"({"a\"b":1})";
    // The key keeps its backslash in memory. Escaping it on output, as is done for string values,
    // would double the backslash and change the document.
    EXPECT_EQ(JSON::ToJson(JSON::FromJson<JsonValue>(json)), json);
}

// Every escape the writer produces, with the character it stands for.
struct Escape {
    // A std::string and not a char pointer, because one entry is a single zero byte, which a C
    // string would take for its end.
    std::string character;
    std::string escaped;
};

const Escape WRITTEN_ESCAPES[] = {
    {"\"", R"(\")"},       {"\\", R"(\\)"},
    {"\n", R"(\n)"},       {"\r", R"(\r)"},
    {"\t", R"(\t)"},       {"\b", R"(\b)"},
    {"\f", R"(\f)"},       {"\x01", R"(\u0001)"},
    {"\x1F", R"(\u001F)"}, {std::string(1, '\0'), R"(\u0000)"},
};

// Each escape at every place of a longer text, since plain runs are passed over eight bytes
// at a time.
TEST(JsonEscapes, WriterEscapesAndReaderDecodesEachOne) {
    // With 17 plain characters around it, the escape lands on offsets 0 to 16: every position in
    // the first two blocks of eight and the first position of a third.
    constexpr std::size_t LENGTH = 17;
    for (const Escape& escape : WRITTEN_ESCAPES) {
        for (std::size_t at = 0; at < LENGTH; ++at) {
            const std::string before(at, 'a');
            const std::string after(LENGTH - at, 'b');
            const std::string text = before + escape.character + after;
            // Built by hand, so that the writer and the reader are each held to it; a mistake they
            // shared would pass a mere round trip.
            const std::string written = "\"" + before + escape.escaped + after + "\"";
            EXPECT_EQ(JSON::ToJson(text), written);
            EXPECT_EQ(JSON::FromJson<std::string>(written), text) << written;
            EXPECT_EQ(JSON::FromJson<JsonValue>(written), JsonValue(text)) << written;
            EXPECT_EQ(JSON::FromJson<JsonValue>("[" + written + "]"), JsonArray{text}) << written;
        }
    }
}

TEST(JsonEscapes, QuoteBackslashAndLineFeedRoundTripTypedAndUntyped) {
    // Three characters, each needing an escape, side by side: the written form has three pairs and
    // two quotes, eight characters in all.
    const std::string text = "\"\\\n";
    const std::string written = JSON::ToJson(text);
    EXPECT_EQ(written, R"("\"\\\n")");
    EXPECT_EQ(JSON::FromJson<std::string>(written), text);
    EXPECT_EQ(JSON::FromJson<JsonValue>(written), JsonValue(text));
}

TEST(JsonEscapes, WriterLeavesSlashDeleteAndNonAsciiAlone) {
    // Bytes of 0x80 and above are negative where char is signed, so a test for control characters
    // below 0x20 has to look at them as unsigned or it would escape UTF-8 text.
    const std::string plain = "a/b\x7F\u00E9\U0001F600 plain /\u00E9\x7F";
    EXPECT_EQ(JSON::ToJson(plain), "\"" + plain + "\"");
}

struct Decoding {
    const char* token;
    std::string text;
};

// GoogleTest finds this overload through the argument's namespace and shows the token as the
// parameter, so it has to stay in the same namespace as Decoding.
void PrintTo(const Decoding& c, std::ostream* out) {
    *out << c.token;
}

class JsonTextDecoding : public testing::TestWithParam<Decoding> {};

TEST_P(JsonTextDecoding, DecodesTheToken) {
    EXPECT_EQ(JSON::FromJson<std::string>(GetParam().token), GetParam().text) << GetParam().token;
}

// Each entry runs as a test of its own. For the pair D83D DE00 the sum is 0x10000 + 0x3D * 0x400 +
// 0x200 = 0x1F600.
INSTANTIATE_TEST_SUITE_P(
    Escapes, JsonTextDecoding,
    testing::Values(
        Decoding{R"("\/")", "/"}, Decoding{R"("\u0041\u00e9\u00E9")", "A\u00E9\u00E9"},
        Decoding{R"("\u20AC")", "\u20AC"},
        // A surrogate pair is one character outside the basic plane.
        Decoding{R"("\uD83D\uDE00")", "\U0001F600"}, Decoding{R"("\ud83d\ude00!")", "\U0001F600!"},
        // A surrogate outside a pair cannot be UTF-8: it becomes U+FFFD.
        Decoding{R"("\uD83D")", "\uFFFD"}, Decoding{R"("\uDE00\uD83D")", "\uFFFD\uFFFD"},
        Decoding{R"("\uD83Dx")", "\uFFFDx"}, Decoding{R"("\uD83D\u0041")", "\uFFFDA"},
        // Anything else after a backslash leaves the backslash as an ordinary character.
        Decoding{R"("\x")", R"(\x)"}, Decoding{R"("\uZZZZ")", R"(\uZZZZ)"},
        Decoding{R"("\u12")", R"(\u12)"}, Decoding{R"("\q\n")", "\\q\n"},
        // An escape needs a character before the closing one.
        Decoding{"\"a\\\"", "a\\"}, Decoding{R"("\u004")", R"(\u004)"}));

struct DoubleCase {
    double value;
    const char* text;
};

TEST(JsonNumbers, DoublesUpToFifteenSignificantDigits) {
    // Plain notation runs from 0.0001 up to below 1E+15; outside that range an exponent with a
    // sign and at least two digits is used. 1234567890123456 has sixteen digits and is rounded to
    // 1.23456789012346E+15. NaN and infinity have no JSON number form and become null.
    const DoubleCase cases[] = {
        {0.0, "0"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {1.0 / 3.0, "0.333333333333333"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E+15"},
        {1234567890123456.0, "1.23456789012346E+15"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {1.5e-7, "1.5E-07"},
        {1e100, "1E+100"},
        {-1.25e-300, "-1.25E-300"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
    };
    for (const DoubleCase& c : cases) EXPECT_EQ(JSON::ToJson(c.value), c.text);
}

TEST(JsonNumbers, FloatsUpToSevenSignificantDigits) {
    EXPECT_EQ(JSON::ToJson(1.0f / 3.0f), "0.3333333");
    EXPECT_EQ(JSON::ToJson(0.1f), "0.1");
    EXPECT_EQ(JSON::ToJson(1234567.0f), "1234567");
    EXPECT_EQ(JSON::ToJson(12345678.0f), "1.234568E+07");
    // 2 to the power 24 is exact as a float, but seven digits turn it into 16777220, so a float
    // read back from its text may differ from the one written.
    EXPECT_EQ(JSON::ToJson(16777216.0f), "1.677722E+07");
    EXPECT_EQ(JSON::ToJson(2.5e-6f), "2.5E-06");
}

TEST(JsonNumbers, EveryIntegerWidthIsWrittenAsDecimalDigits) {
    // The 8-bit integers are character types in C++, so they need care to come out as digits and
    // not as a character.
    EXPECT_EQ(JSON::ToJson(std::int8_t{-128}), "-128");
    EXPECT_EQ(JSON::ToJson(std::uint8_t{255}), "255");
    EXPECT_EQ(JSON::ToJson(std::int16_t{-32768}), "-32768");
    EXPECT_EQ(JSON::ToJson(std::uint16_t{65535}), "65535");
    EXPECT_EQ(JSON::ToJson(std::int32_t{INT32_MIN}), "-2147483648");
    EXPECT_EQ(JSON::ToJson(std::uint32_t{UINT32_MAX}), "4294967295");
    EXPECT_EQ(JSON::ToJson(std::int64_t{INT64_MIN}), "-9223372036854775808");
    EXPECT_EQ(JSON::ToJson(std::uint64_t{UINT64_MAX}), "18446744073709551615");
    EXPECT_EQ(JSON::ToJson(JsonValue(std::int64_t{3000000000})), "3000000000");
}

TEST(JsonWrite, ListsOptionalsAndMaps) {
    // An empty optional inside a list is written as null, since leaving it out would shift the
    // elements after it.
    EXPECT_EQ(JSON::ToJson(std::vector<std::optional<int>>{1, std::nullopt}), "[1,null]");
    // The order here comes from std::map, which iterates by sorted key, not from the order of the
    // initialiser.
    EXPECT_EQ(JSON::ToJson(std::map<std::string, int>{{"b", 2}, {"a", 1}}), R"({"a":1,"b":2})");
    // A map whose keys are not text has no JSON form here.
    EXPECT_EQ(JSON::ToJson(std::map<int, int>{{1, 2}}), "{}");
    // std::vector<bool> hands out proxy objects instead of bool references, so it is checked apart
    // from other lists.
    EXPECT_EQ(JSON::ToJson(std::vector<bool>{true, false}), "[true,false]");
}

TEST(JsonWrite, UntypedDocumentsRoundTrip) {
    const char* json =
        R"({"entries":[{".tag":"file","size":7212,"big":5000000000,"ratio":0.5,"ok":true,)"
        R"("none":null,"name":"caf\u00e9 \"x\""}],"cursor":"AAE","has_more":false})";
    const JsonValue value = JSON::FromJson<JsonValue>(json);
    const std::string written = JSON::ToJson(value);
    // Values are compared and not texts: the input spells one letter as an escape, while the
    // writer puts out the character itself.
    EXPECT_EQ(JSON::FromJson<JsonValue>(written), value);
    EXPECT_NE(written.find(R"("big":5000000000)"), std::string::npos);
}

}  // namespace
