/*
 * Checks how JSON text becomes C++ records and goes back to text, driven by the member table that
 * each record type here hands out from a static JsonMembers(). The read tests pass text to
 * JSON::FromJson and look into the optional it returns; the write tests compare what JSON::ToJson
 * produces. Inner and Sample carry initialisers that mostly differ from zero and empty, so a test
 * can tell a value that was read from a blank one. Clash and Throwing cover failure: the first
 * when its table is built, the second when a getter throws during writing.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "sync/json/Json.hpp"
#include "sync/json/JsonMembers.hpp"

namespace {

using DBXSync::JSON;
using DBXSync::JsonField;
using DBXSync::JsonMemberTable;
using DBXSync::JsonObject;
using DBXSync::JsonProperty;
using DBXSync::JsonReadError;

struct Inner {
    int count = 7;
    std::string label = "unset";

    static const JsonMemberTable<Inner>& JsonMembers() {
        // A function-local static is built on the first call and handed out by reference from then
        // on.
        static const JsonMemberTable<Inner> members = {
            JsonField<Inner, &Inner::count>("count"),
            JsonField<Inner, &Inner::label>("label"),
        };
        return members;
    }
};

// Puts the member kinds side by side: plain fields, an optional, a list, a nested record, an
// optional nested record, and two private values reached through getter and setter pairs.
class Sample {
  public:
    std::string name = "unset";
    std::int64_t size = -1;
    std::optional<std::string> note;
    std::vector<int> values;
    Inner inner;
    bool flag = true;
    std::optional<Inner> extra;

    int Level() const { return _level; }
    void SetLevel(int level) { _level = level; }
    // A field and a property may share a name apart from letter case; the field wins.
    const std::string& Mode() const { return _mode; }
    void SetMode(std::string mode) { _mode = std::move(mode); }

    static const JsonMemberTable<Sample>& JsonMembers() {
        // The order of the field entries is the order in which they are written, so moving one
        // changes the text expected in the write test below.
        static const JsonMemberTable<Sample> members = {
            JsonField<Sample, &Sample::name>("name"),
            JsonField<Sample, &Sample::size>("size"),
            JsonField<Sample, &Sample::note>("note"),
            JsonField<Sample, &Sample::values>("values"),
            JsonField<Sample, &Sample::inner>("inner"),
            JsonField<Sample, &Sample::flag>("flag"),
            JsonField<Sample, &Sample::extra>("extra"),
            JsonProperty<Sample, &Sample::Level, &Sample::SetLevel>("Level"),
            JsonProperty<Sample, &Sample::Mode, &Sample::SetMode>("Mode"),
        };
        return members;
    }

  private:
    int _level = 5;
    std::string _mode = "unset";
};

TEST(JsonRecordRead, MatchesMemberNamesWithoutRegardToCase) {
    // Keys differ in case from the table on purpose: NAME finds name and level finds Level.
    // Unknown keys, including one with a nested value and one with an empty name, are passed over
    // without an error.
    const auto sample = JSON::FromJson<Sample>(
        R"({"NAME":"disk","Size":2147483648,"note":"n","VALUES":[1,2],"inner":{"COUNT":3},)"
        R"("level":9,"mode":"fast","unknown":[1,{"x":2}],"":4})");
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->name, "disk");
    // 2147483648 is one above the largest 32-bit signed integer, so a detour through int would
    // lose it.
    EXPECT_EQ(sample->size, 2147483648);
    EXPECT_EQ(sample->note, "n");
    EXPECT_EQ(sample->values, (std::vector<int>{1, 2}));
    EXPECT_EQ(sample->inner.count, 3);
    EXPECT_EQ(sample->Level(), 9);
    EXPECT_EQ(sample->Mode(), "fast");
}

TEST(JsonRecordRead, StartsFromABlankInstanceWithoutMemberInitialisers) {
    // Nothing is supplied, yet size is 0 and not -1, and Level is 0 and not 5. Member initialisers
    // therefore cannot serve as defaults for keys absent from the text.
    const auto sample = JSON::FromJson<Sample>("{}");
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->name, "");
    EXPECT_EQ(sample->size, 0);
    EXPECT_FALSE(sample->flag);
    EXPECT_EQ(sample->inner.count, 0);
    EXPECT_EQ(sample->inner.label, "");
    EXPECT_EQ(sample->Level(), 0);
    // An absent optional record stays empty, whereas the plain nested record above is present and
    // blank.
    EXPECT_EQ(sample->extra, std::nullopt);
}

TEST(JsonRecordRead, AbsentAndOddTokens) {
    // An object token with three member texts gives the blank instance.
    const auto odd = JSON::FromJson<Sample>(R"({"name":"x","size"})");
    // The result holds a value, so the loose key is not reported as a failure, but the complete
    // pair before it is dropped too: name is "" and not "x".
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->name, "");
    EXPECT_EQ(JSON::FromJson<Sample>("null"), std::nullopt);
    EXPECT_EQ(JSON::FromJson<Sample>("[1]"), std::nullopt);
    // null empties an optional but gives a plain nested record its blank form, with count 0 rather
    // than 7.
    const auto nulls = JSON::FromJson<Sample>(R"({"note":null,"inner":null,"extra":{"count":2}})");
    ASSERT_TRUE(nulls);
    EXPECT_EQ(nulls->note, std::nullopt);
    EXPECT_EQ(nulls->inner.count, 0);
    ASSERT_TRUE(nulls->extra);
    EXPECT_EQ(nulls->extra->count, 2);
    // A member value of the wrong type throws, unlike a whole document of the wrong type, which
    // gives an empty optional.
    EXPECT_THROW(JSON::FromJson<Sample>(R"({"size":"big"})"), JsonReadError);
}

struct Clash {
    int value = 0;
    int Value = 0;

    static const JsonMemberTable<Clash>& JsonMembers() {
        static const JsonMemberTable<Clash> members = {
            JsonField<Clash, &Clash::value>("value"),
            JsonField<Clash, &Clash::Value>("Value"),
        };
        return members;
    }
};

TEST(JsonRecordRead, MembersOfOneKindDifferingOnlyInCaseFailWhenTheTableIsBuilt) {
    // The key matches one field exactly and the read still throws, so an exact match does not
    // rescue a clashing table.
    EXPECT_THROW(JSON::FromJson<Clash>(R"({"value":1})"), JsonReadError);
    EXPECT_THROW(JSON::FromJson<Clash>(R"({"value":1})"), JsonReadError);  // not remembered
    // An odd token returns before the table is needed.
    EXPECT_NO_THROW(JSON::FromJson<Clash>(R"({"value"})"));
}

class Throwing {
  public:
    int kept = 1;
    int Broken() const { throw std::runtime_error("unreadable"); }
    void SetBroken(int) {}
    int Fine() const { return 2; }
    void SetFine(int) {}

    static const JsonMemberTable<Throwing>& JsonMembers() {
        // The field is listed last on purpose: the expected text has it first, which shows that
        // fields precede properties whatever their place in the table.
        static const JsonMemberTable<Throwing> members = {
            JsonProperty<Throwing, &Throwing::Broken, &Throwing::SetBroken>("Broken"),
            JsonProperty<Throwing, &Throwing::Fine, &Throwing::SetFine>("Fine"),
            JsonField<Throwing, &Throwing::kept>("kept"),
        };
        return members;
    }
};

TEST(JsonRecordWrite, FieldsInOrderThenPropertiesSkippingAbsentAndUnreadable) {
    Sample sample;
    sample.values = {1, 2};
    sample.SetLevel(3);
    // note and extra are empty here and leave out their keys altogether instead of writing null.
    EXPECT_EQ(JSON::ToJson(sample),
              R"({"name":"unset","size":-1,"values":[1,2],"inner":{"count":7,"label":"unset"},)"
              R"("flag":true,"Level":3,"Mode":"unset"})");
    sample.note = "n";
    sample.extra = Inner{};
    EXPECT_NE(JSON::ToJson(sample).find(R"("note":"n",)"), std::string::npos);
    EXPECT_NE(JSON::ToJson(sample).find(R"("extra":{"count":7,)"), std::string::npos);

    // The exception from Broken does not reach the caller; that one key is missing and Fine,
    // listed after it, is still written.
    EXPECT_EQ(JSON::ToJson(Throwing{}), R"({"kept":1,"Fine":2})");
}

TEST(JsonRecordWrite, RecordsRoundTrip) {
    Sample sample;
    sample.name = "a \"quoted\" name\n";
    sample.size = INT64_MIN;
    sample.values = {-1, 0, 1};
    sample.inner = {42, "x"};
    sample.SetMode("slow");
    // Sample has no equality operator, so the two records are compared through their text.
    const auto back = JSON::FromJson<Sample>(JSON::ToJson(sample));
    ASSERT_TRUE(back);
    EXPECT_EQ(JSON::ToJson(*back), JSON::ToJson(sample));
}

}  // namespace
