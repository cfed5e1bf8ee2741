/*
 * Pins down how JSON text is read, including malformed text that is accepted with a defined
 * result. Untyped reads go through Read and are mostly checked by tables of input and expected
 * value, with a second table for inputs that must throw JsonReadError. Longer tests then cover
 * nesting depth, repeated keys, large documents and reading in an owned string. The typed tests at
 * the end show where a read into a given C++ type differs: it may throw or give an empty optional
 * where the untyped read settles for zero or null.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "sync/json/Json.hpp"

namespace {

using DBXSync::JSON;
using DBXSync::JsonArray;
using DBXSync::JsonKind;
using DBXSync::JsonObject;
using DBXSync::JsonReadError;
using DBXSync::JsonValue;

// Its underlying type is fixed, and the typed test reads it from its number.
enum class Kind : std::int32_t { First = 0, Second = 1 };

JsonValue Read(std::string_view json) {
    return JSON::FromJson<JsonValue>(json);
}

TEST(JsonUntypedRead, ArrayOfIntegerFloatAndTextKeepsEachKind) {
    const JsonValue value = Read(R"([1, 2.5, "ab"])");
    const auto& array = value.Get<JsonArray>();
    ASSERT_EQ(array.size(), 3u);
    EXPECT_EQ(array[0].Kind(), JsonKind::Int32);
    EXPECT_EQ(array[0].Get<std::int32_t>(), 1);
    EXPECT_EQ(array[1].Kind(), JsonKind::Double);
    EXPECT_EQ(array[1].Get<double>(), 2.5);
    EXPECT_EQ(array[2].Get<std::string>(), "ab");
}

// The expected side is a JsonValue, so a table row can give a number, text, bool, nullptr or
// container directly.
struct UntypedCase {
    const char* json;
    JsonValue expected;
};

// GoogleTest finds this by argument-dependent lookup and shows the input as the parameter, where
// it would otherwise print the struct's raw bytes.
void PrintTo(const UntypedCase& c, std::ostream* out) {
    *out << c.json;
}

class JsonUntypedCases : public testing::TestWithParam<UntypedCase> {};

TEST_P(JsonUntypedCases, ReadsAsTheRulesSay) {
    const JsonValue value = Read(GetParam().json);
    EXPECT_EQ(value, GetParam().expected)
        << "input: " << GetParam().json << "\nread: " << JSON::ToJson(value);
}

// In these rows the dot decides between integer and floating point: 1.5e2 is the double 150, but
// 1e5 has no dot, counts as an integer and fails to 0. A failed conversion gives a zero of the
// chosen kind and does not throw, so 9223372036854775808, one past INT64_MAX, is a 32-bit 0 and
// 1.5e999 is 0.0.
INSTANTIATE_TEST_SUITE_P(
    Numbers, JsonUntypedCases,
    testing::Values(UntypedCase{"2147483647", std::int32_t{2147483647}},
                    UntypedCase{"-2147483648", std::int32_t{-2147483647 - 1}},
                    // Outside 32 bits the integer stays whole as a 64-bit one (a 2 GiB size).
                    UntypedCase{"2147483648", std::int64_t{2147483648}},
                    UntypedCase{"-2147483649", std::int64_t{-2147483649}},
                    UntypedCase{"9223372036854775807", std::int64_t{INT64_MAX}},
                    UntypedCase{"9223372036854775808", std::int32_t{0}},
                    // Either side of the longest integer taken while it is passed.
                    UntypedCase{"999999999999999999", std::int64_t{999999999999999999}},
                    UntypedCase{"-1000000000000000000", std::int64_t{-1000000000000000000}},
                    UntypedCase{"-0", std::int32_t{0}}, UntypedCase{"-007", std::int32_t{-7}},
                    UntypedCase{"1e5", std::int32_t{0}}, UntypedCase{"007", std::int32_t{7}},
                    UntypedCase{"-", std::int32_t{0}}, UntypedCase{"12abc", std::int32_t{0}},
                    UntypedCase{"1.5e2", 150.0}, UntypedCase{"1.5E+2", 150.0},
                    UntypedCase{"-0.25", -0.25}, UntypedCase{"1.", 1.0}, UntypedCase{"1.2.3", 0.0},
                    UntypedCase{"1.5e", 0.0}, UntypedCase{"1.5e999", 0.0},
                    UntypedCase{"-inf.", 0.0}));

// Only lower-case true and false are taken as bools here; other bare words, and a document that is
// empty or all white space, read as null. The row with U+3000 between 1 and 2 loses that space and
// becomes the integer 12.
INSTANTIATE_TEST_SUITE_P(
    Literals, JsonUntypedCases,
    testing::Values(UntypedCase{"true", true}, UntypedCase{"false", false},
                    // White space goes before conversion, also between a literal's letters.
                    UntypedCase{" t r\tu\ne ", true}, UntypedCase{"f\u00A0alse", false},
                    UntypedCase{"1\u30002", std::int32_t{12}}, UntypedCase{"True", nullptr},
                    UntypedCase{"null", nullptr}, UntypedCase{"undefined", nullptr},
                    UntypedCase{"", nullptr}, UntypedCase{"   ", nullptr}));

// White space inside quotes is kept, unlike elsewhere. A lone quote counts as both the first and
// the last character and gives empty text, whereas an opening quote with no closing one gives
// null.
INSTANTIATE_TEST_SUITE_P(Texts, JsonUntypedCases,
                         testing::Values(UntypedCase{R"("abc")", "abc"},
                                         UntypedCase{R"(" a b ")", " a b "},
                                         UntypedCase{R"("")", ""}, UntypedCase{R"(")", ""},
                                         UntypedCase{R"("abc)", nullptr},
                                         UntypedCase{R"("a\"b")", "a\"b"}));

// Nothing between two separators counts as a null element, so [,] has two elements and [1,] ends
// on a null. In [[},1] the brace lowers the depth the inner bracket raised, so the comma splits at
// the outer level: the piece [} reads as null and 1 follows it. The key in {ab:1} loses both of
// its characters and ends up empty.
INSTANTIATE_TEST_SUITE_P(
    Containers, JsonUntypedCases,
    testing::Values(UntypedCase{"[]", JsonArray{}}, UntypedCase{"[ ]", JsonArray{}},
                    UntypedCase{"[1,,2]", JsonArray{1, nullptr, 2}},
                    UntypedCase{"[,]", JsonArray{nullptr, nullptr}},
                    UntypedCase{"[1,]", JsonArray{1, nullptr}},
                    UntypedCase{R"({"a":1,"b":true})", JsonObject{{"a", 1}, {"b", true}}},
                    UntypedCase{R"({"b":1,"a":2})", JsonObject{{"b", 1}, {"a", 2}}},
                    UntypedCase{R"({"x":[{"y":[]}]})",
                                JsonObject{{"x", JsonArray{JsonObject{{"y", JsonArray{}}}}}}},
                    // Both separators split alike in either kind of container.
                    UntypedCase{R"({"a","b"})", JsonObject{{"a", "b"}}},
                    UntypedCase{R"(["a":"b"])", JsonArray{"a", "b"}},
                    // Three member texts make no object.
                    UntypedCase{R"({"a":1,"b"})", nullptr},
                    // Keys are taken without their first and last character and are not decoded.
                    UntypedCase{R"({"a\"b":1})", JsonObject{{R"(a\"b)", 1}}},
                    UntypedCase{R"({"\u0041":1})", JsonObject{{R"(\u0041)", 1}}},
                    UntypedCase{R"({ab:1})", JsonObject{{"", 1}}},
                    UntypedCase{R"({"":1})", JsonObject{{"", 1}}},
                    // The depth counter does not tell brackets from braces.
                    UntypedCase{"[[},1]", JsonArray{nullptr, 1}},
                    // A string never closed runs over the closing bracket.
                    UntypedCase{R"(["abc])", JsonArray{nullptr}}));

struct FailingCase {
    const char* json;
    const char* why;
};

// Shows the reason in place of the input, which for some rows is hard to read with its escapes.
void PrintTo(const FailingCase& c, std::ostream* out) {
    *out << c.why;
}

class JsonUntypedFailures : public testing::TestWithParam<FailingCase> {};

TEST_P(JsonUntypedFailures, FailTheRead) {
    EXPECT_THROW(Read(GetParam().json), JsonReadError) << GetParam().why;
}

// These are the malformed inputs that throw where others turn into null or zero. The key a has one
// character, too few to drop a first and a last one; ab in the table above has just enough.
INSTANTIATE_TEST_SUITE_P(
    Rules, JsonUntypedFailures,
    testing::Values(FailingCase{R"({"a":1,"a":2})", "repeated key"},
                    FailingCase{R"([{"k":1,"k":1}])", "repeated key deeper down"},
                    FailingCase{R"({a:1})", "key token shorter than two characters"},
                    FailingCase{R"({:1})", "empty key token"},
                    FailingCase{"\"abc\\", "document ends on an escaping backslash"},
                    FailingCase{"[\"a\\", "the same inside an array"}));

TEST(JsonUntypedRead, BackslashAtTheEndOutsideAStringIsOrdinary) {
    EXPECT_TRUE(Read("abc\\").IsNull());
    EXPECT_EQ(Read("\"a\\\\").Kind(), JsonKind::Null);  // the backslash is escaped itself
}

TEST(JsonUntypedRead, NestingDeeperThanTheLimitFailsInsteadOfOverflowingTheStack) {
    const int depth = DBXSync::JsonDetail::MAX_NESTING;
    // Exactly the limit of open brackets, the deepest document that must still be read; one more
    // pair around it must fail.
    const std::string fits = std::string(depth, '[') + std::string(depth, ']');
    EXPECT_NO_THROW(Read(fits));
    const std::string tooDeep = "[" + fits + "]";
    EXPECT_THROW(Read(tooDeep), JsonReadError);
    EXPECT_EQ(Read("[1]"), (JsonArray{1}));  // the thread's state is usable again
}

// The document is {"k0":0,"k1":1, and so on up to "k99":99}, large enough that looking up a key
// and spotting a repeated one are tested well beyond a handful of members.
TEST(JsonUntypedRead, LargeObjectsFindEveryKey) {
    const auto key = [](int i) { return std::string(1, 'k').append(std::to_string(i)); };
    std::string json = "{";
    for (int i = 0; i < 100; ++i) {
        json.append(i ? ",\"" : "\"").append(key(i)).append("\":").append(std::to_string(i));
    }
    json += "}";
    const JsonObject object = Read(json).Get<JsonObject>();
    ASSERT_EQ(object.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(*object.Find(key(i)), JsonValue(i));
    // One past the last key, so the lookup has to miss.
    EXPECT_FALSE(object.Find("k100"));
    // The first keys of a document and the later ones are told apart in two ways.
    EXPECT_THROW(Read(json.substr(0, json.size() - 1) + ",\"k42\":0}"), JsonReadError);
    // The substring drops the closing brace so that one more member can follow. k80 lies further
    // into the object than the k42 tried before it, and both must be recognised as repeated.
    EXPECT_THROW(Read(json.substr(0, json.size() - 1) + ",\"k80\":0}"), JsonReadError);
}

// Keys are kept once per document and guessed from the object before; a key repeated in one
// object must still fail, however the objects around it share keys.
TEST(JsonUntypedRead, RepeatedKeysAreFoundAcrossSharedKeys) {
    // The same key may occur in sibling, parent and child objects, in another order or with some
    // keys left out, as long as no single object has it twice.
    const std::string_view taken[] = {
        R"([{"a":1,"b":2},{"a":3,"b":4},{"b":5,"a":6},{"a":7}])",
        R"({"a":{"a":1},"b":{"a":{"b":2}},"c":[{"a":3,"c":4}]})",
        R"([{"x":1,"y":2},{"x":3,"z":{"y":4,"x":5},"y":6}])",
        R"({"ab":{"":4},"cd":{"":4},"":4})",
        R"({"k":1,"o":{"p":{"k":2},"k":3},"q":{"k":4}})",
    };
    // Comparing the written text with the input checks values and key order at once. This works
    // because the documents contain no white space, which writing would not bring back.
    for (const std::string_view json : taken) EXPECT_EQ(JSON::ToJson(Read(json)), json);
    // The repeated pair is often separated by a nested object with keys of its own. In the third
    // document the x below z does not count against the outer object, but the second x beside it
    // does.
    const std::string_view repeating[] = {
        R"([{"a":1,"b":2},{"a":3,"a":4}])",
        R"({"a":{"a":1},"a":2})",
        R"({"z":{"y":{"x":1}},"x":2,"x":3})",
        R"([{"x":1,"y":2},{"x":3,"z":{"y":4},"y":5,"x":6}])",
        R"({"k":1,"o":{"p":{"k":2},"k":3},"k":4})",
    };
    for (const std::string_view json : repeating) {
        EXPECT_THROW(Read(json), JsonReadError) << json;
    }
}

// A key guessed from the object before is compared in one load of its first bytes and its
// closing quote: keys that share those bytes, or one that runs on past the guessed one, must
// not pass for it. The white space at the end leaves room for that load.
TEST(JsonUntypedRead, GuessedKeysAreComparedToTheirEnd) {
    // The keys differ from the expected one by a character more, a character less or only the last
    // character. client_modified and fifteen_bytes_k have 15 characters, so with the closing quote
    // they fill 16 bytes, as many as the spaces appended below; sixteen_bytes_ke is one longer.
    const std::string_view taken[] = {
        R"([{"name":1,"size":2},{"names":3,"size":4},{"name":5,"siz":6},{"nam":7}])",
        R"([{"client_modified":1},{"client_modifiedX":2},{"client_modified":3},{"client_modifie":4}])",
        R"([{"fifteen_bytes_k":1},{"fifteen_bytes_j":2},{"sixteen_bytes_ke":3}])",
        R"([{"a\"b":1,"c":2},{"a\"b":3,"c":4},{"a\\":5,"c":6},{"a\"":7}])",
        R"([{"":1,"x":2},{"":3,"x":4},{"x":5}])",
    };
    const std::string room(16, ' ');
    for (const std::string_view json : taken) {
        // The added spaces lie outside the document and are ignored, so the written text is
        // compared with the input as it was without them.
        EXPECT_EQ(JSON::ToJson(Read(std::string(json) + room)), json);
    }
    const std::string_view repeating[] = {
        R"([{"name":1,"size":2},{"name":3,"name":4}])",
        R"([{"fifteen_bytes_k":1,"b":2},{"fifteen_bytes_k":3,"fifteen_bytes_k":4}])",
        R"([{"a\"b":1,"c":2},{"a\"b":3,"a\"b":4}])",
        // Each key guessed right, the last one from the first object.
        R"([{"x":1,"y":2},{"y":3,"x":4},{"y":5,"x":6,"y":7}])",
    };
    for (const std::string_view json : repeating) {
        EXPECT_THROW(Read(std::string(json) + room), JsonReadError) << json;
    }
}

// Large documents reuse the buffers of one let go before: each read still holds only its own
// values, whether it reads a view or its own text.
TEST(JsonUntypedRead, LargeReadsInTurnKeepTheirOwnValues) {
    // Builds an array of short texts such as "a0","a1","a2" until it passes 9 MiB, that is 9 *
    // 1048576 = 9437184 bytes. The mark goes into each element, so a value left over from another
    // document would be noticed.
    const auto listing = [](char mark) {
        std::string json = "[";
        for (int i = 0; json.size() < (std::size_t{9} << 20); ++i) {
            json.append(i ? ",\"" : "\"").append(1, mark).append(std::to_string(i)).append("\"");
        }
        return json + "]";
    };
    const auto holds = [](const JsonValue& value, char mark) {
        int i = 0;
        for (const JsonValue& member : value.Get<JsonArray>()) {
            if (member.Get<std::string>() != std::string(1, mark) + std::to_string(i++)) {
                return false;
            }
        }
        // An empty array would pass the loop without a comparison, so at least one element is
        // required.
        return i > 0;
    };
    // The value read here is a temporary and is gone at the end of the statement, which frees its
    // buffers before the next large read begins.
    EXPECT_TRUE(holds(Read(listing('a')), 'a'));
    EXPECT_TRUE(holds(Read(listing('b')), 'b'));
    // This value stays alive during the next read, which therefore must not take over its buffers;
    // the last check looks for just that.
    const JsonValue kept = JSON::FromOwnedJson(listing('c'));
    EXPECT_TRUE(holds(Read(listing('d')), 'd'));
    EXPECT_TRUE(holds(kept, 'c'));
}

// Reading in the input's own text gives what reading a view of it gives, escapes decoded in
// place and keys kept as written; a document that only the rules take reads the same too.
TEST(JsonUntypedRead, OwnedTextReadsAsAView) {
    const std::string_view documents[] = {
        R"({"a\"b":"x\ny","c":["\u00e9\ud83d\ude00z","plain",""],"d":"\\"})",
        R"([1,,"t\tu"])",
        " [ true ,\"q\\\"\" ] ",
        R"("\u0041\u0042")",
    };
    for (const std::string_view json : documents) {
        // A copy is handed over, so the original is still unchanged for the plain read it is
        // compared with.
        const JsonValue owned = JSON::FromOwnedJson(std::string(json));
        EXPECT_EQ(owned, Read(json)) << json;
        EXPECT_EQ(JSON::ToJson(owned), JSON::ToJson(Read(json))) << json;
    }
    EXPECT_THROW(JSON::FromOwnedJson(R"({"k":1,"k":2})"), JsonReadError);
}

// The quotes themselves are not checked: abc without quotes loses a and c and gives b, and ab
// leaves nothing. Only null gives no text at all.
TEST(JsonTypedRead, TextTakesTheCharactersBetweenFirstAndLast) {
    EXPECT_EQ(JSON::FromJson<std::string>(R"("abc")"), "abc");
    EXPECT_EQ(JSON::FromJson<std::string>("abc"), "b");
    EXPECT_EQ(JSON::FromJson<std::string>("ab"), "");
    EXPECT_EQ(JSON::FromJson<std::string>("null"), std::nullopt);
}

// A typed read throws when the text does not fit the type, where the untyped read would give zero
// or null. It is also more lenient in places: TRUE is a bool, +5 an int, and 1e5 a double without
// needing a dot. White space is dropped even between a sign and its digits.
TEST(JsonTypedRead, PrimitivesConvertOrFail) {
    EXPECT_EQ(JSON::FromJson<int>(" - 7 "), -7);
    EXPECT_EQ(JSON::FromJson<int>("+5"), 5);
    EXPECT_EQ(JSON::FromJson<std::int64_t>("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(JSON::FromJson<std::uint8_t>("255"), 255);
    EXPECT_EQ(JSON::FromJson<std::int16_t>("-32768"), -32768);
    EXPECT_EQ(JSON::FromJson<std::uint64_t>("18446744073709551615"), UINT64_MAX);
    EXPECT_EQ(JSON::FromJson<bool>("TRUE"), true);
    EXPECT_EQ(JSON::FromJson<bool>("False"), false);
    EXPECT_EQ(JSON::FromJson<double>("1e5"), 100000.0);
    EXPECT_EQ(JSON::FromJson<double>("-2"), -2.0);
    EXPECT_EQ(JSON::FromJson<float>("3.25"), 3.25f);
    EXPECT_EQ(JSON::FromJson<Kind>("1"), Kind::Second);

    // One past the largest int; the value is neither wrapped nor clamped, and 1.5 on the next line
    // is not truncated.
    EXPECT_THROW(JSON::FromJson<int>("2147483648"), JsonReadError);
    EXPECT_THROW(JSON::FromJson<int>("1.5"), JsonReadError);
    // An int has no empty form to stand for null, so this throws, while text, lists and maps give
    // an empty optional.
    EXPECT_THROW(JSON::FromJson<int>("null"), JsonReadError);
    EXPECT_THROW(JSON::FromJson<std::uint8_t>("256"), JsonReadError);
    EXPECT_THROW(JSON::FromJson<std::uint32_t>("-1"), JsonReadError);
    EXPECT_THROW(JSON::FromJson<std::int64_t>("9223372036854775808"), JsonReadError);
    EXPECT_THROW(JSON::FromJson<bool>("yes"), JsonReadError);
    EXPECT_THROW(JSON::FromJson<double>("inf"), JsonReadError);
    EXPECT_THROW(JSON::FromJson<double>("1e400"), JsonReadError);
}

TEST(JsonTypedRead, ListsNeedBracketsAndConvertEachElement) {
    EXPECT_EQ(JSON::FromJson<std::vector<int>>("[1, 2, 3]"), (std::vector<int>{1, 2, 3}));
    // The gap between the commas becomes an empty text here, but the same gap makes a list of int
    // throw, since nothing cannot be converted to a number.
    EXPECT_EQ(JSON::FromJson<std::vector<std::string>>(R"(["a",,"c"])"),
              (std::vector<std::string>{"a", "", "c"}));
    EXPECT_EQ(JSON::FromJson<std::vector<int>>("null"), std::nullopt);
    // Braces in place of brackets make this no list, which gives an empty optional and not an
    // error.
    EXPECT_EQ(JSON::FromJson<std::vector<int>>("{}"), std::nullopt);
    EXPECT_THROW(JSON::FromJson<std::vector<int>>("[1,,2]"), JsonReadError);
    EXPECT_EQ(JSON::FromJson<JsonArray>(R"([1,"a",[true]])"), (JsonArray{1, "a", JsonArray{true}}));
    EXPECT_EQ(JSON::FromJson<JsonArray>("{}"), std::nullopt);
}

TEST(JsonTypedRead, MapsSkipShortKeysAndRefuseRepeatedOnes) {
    // The empty key is skipped only at the top level, where the typed read applies. The inner
    // object is read as an untyped value and keeps its empty key.
    EXPECT_EQ(JSON::FromJson<JsonObject>(R"({"":1,"a":{"":2}})"),
              (JsonObject{{"a", JsonObject{{"", 2}}}}));
    // A single member text has no value to pair with, so no object comes out.
    EXPECT_EQ(JSON::FromJson<JsonObject>(R"({"a"})"), std::nullopt);
    EXPECT_EQ(JSON::FromJson<JsonObject>("[1]"), std::nullopt);
    EXPECT_EQ(JSON::FromJson<JsonObject>("null"), std::nullopt);
    EXPECT_THROW(JSON::FromJson<JsonObject>(R"({"a":1,"a":2})"), JsonReadError);

    // The map sorts its keys, so the order b, a in the document does not matter for the
    // comparison.
    const auto map = JSON::FromJson<std::map<std::string, int>>(R"({"b":2,"a":1})");
    EXPECT_EQ(map, (std::map<std::string, int>{{"a", 1}, {"b", 2}}));
    // Keys that are not text give no map, even when the key looks like a number. The extra
    // parentheses keep the macro from splitting its arguments at the comma in the map type.
    EXPECT_EQ((JSON::FromJson<std::map<int, int>>(R"({"1":2})")), std::nullopt);
}

}  // namespace
