/*
 * Turns each fuzz input into a JSON document and checks the JSON reader and writer against
 * themselves, since random bytes have no expected result to compare with. Control enters at
 * FuzzJson, which first runs the byte scans and the one-pass reader against slower counterparts,
 * then lets the leading byte choose one typed read. Whatever that read yields is mostly written,
 * read and written again, and the texts are compared. A disagreement ends the process in Broken,
 * while a JsonReadError from the typed read merely ends the input.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzTargets.hpp"
#include "sync/json/Json.hpp"
#include "sync/json/JsonByteScan.hpp"
#include "sync/json/JsonMembers.hpp"
#include "sync/json/JsonStandardRead.hpp"
#include "sync/model/DBXFile.hpp"

namespace {

using DBXSync::JSON;
using DBXSync::JsonArray;
using DBXSync::JsonField;
using DBXSync::JsonMemberTable;
using DBXSync::JsonObject;
using DBXSync::JsonValue;

// Does not return, so callers may use an optional right after the check that reports it empty, as
// CheckStandardReaderAgrees does with `rules`.
[[noreturn]] void Broken(const char* what, std::string_view a, std::string_view b) {
    // The views need not end in a null byte, so each is printed with its length as the precision,
    // which printf takes as an int. Printing still stops early at a null byte inside the text.
    std::fprintf(stderr, "invariant broken: %s\n  first:  %.*s\n  second: %.*s\n", what,
                 static_cast<int>(a.size()), a.data(), static_cast<int>(b.size()), b.data());
    std::abort();
}

// Gives Exact a record within a record, so that the round trip also goes through a member table
// reached from another one.
struct Nested {
    std::int32_t count = 0;
    std::vector<std::string> labels;

    static const JsonMemberTable<Nested>& JsonMembers() {
        // Built once, on the first call, and alive until the program ends, so the returned
        // reference stays valid.
        static const JsonMemberTable<Nested> members = {
            JsonField<Nested, &Nested::count>("count"),
            JsonField<Nested, &Nested::labels>("labels"),
        };
        return members;
    }
};

// Members whose written form reads back to the same value, so write, read, write is stable.
class Exact {
  public:
    std::string text;
    std::vector<std::int64_t> numbers;
    std::optional<Nested> nested;
    // A document may hold 300 here, which does not fit in eight bits. Whatever value a successful
    // read leaves must then survive the round trip.
    std::uint8_t small = 0;
    std::int16_t medium = 0;
    bool flag = false;
    double ratio = 0;

    std::int32_t Level() const { return _level; }
    void SetLevel(std::int32_t level) { _level = level; }

    static const JsonMemberTable<Exact>& JsonMembers() {
        static const JsonMemberTable<Exact> members = {
            JsonField<Exact, &Exact::text>("text"),
            JsonField<Exact, &Exact::numbers>("numbers"),
            JsonField<Exact, &Exact::nested>("nested"),
            JsonField<Exact, &Exact::small>("small"),
            JsonField<Exact, &Exact::medium>("medium"),
            JsonField<Exact, &Exact::flag>("flag"),
            JsonField<Exact, &Exact::ratio>("ratio"),
            DBXSync::JsonProperty<Exact, &Exact::Level, &Exact::SetLevel>("Level"),
        };
        return members;
    }

  private:
    // Reached through Level and SetLevel in the member table, so reading and writing by accessor
    // is covered beside the direct member pointers.
    std::int32_t _level = 0;
};

// Keys are written back verbatim, so only keys without quotes and backslashes are sure to
// read back as themselves.
bool KeysAreVerbatimSafe(const JsonValue& value) {
    if (const auto array = value.TryGet<JsonArray>()) {
        for (const JsonValue& element : *array) {
            if (!KeysAreVerbatimSafe(element)) return false;
        }
    } else if (const auto object = value.TryGet<JsonObject>()) {
        for (const auto& [key, member] : *object) {
            // A key read as a"b would be written as "a"b", where the key ends after the a. String
            // values are not looked at, only keys.
            if (key.find_first_of("\"\\") != std::string::npos || !KeysAreVerbatimSafe(member)) {
                return false;
            }
        }
    }
    return true;
}

// Written text always reads back; after one more round the text no longer changes (numbers
// settle: "1E+15" reads back as an integer, which then stays).
void CheckUntypedRoundTrip(const JsonValue& first) {
    if (!KeysAreVerbatimSafe(first)) return;
    const std::string once = JSON::ToJson(first);
    // The first text is not compared with the second: "1E+15" may become 1000000000000000 in the
    // second, and only from there on must it stay the same.
    const std::string twice = JSON::ToJson(JSON::FromJson<JsonValue>(once));
    const std::string thrice = JSON::ToJson(JSON::FromJson<JsonValue>(twice));
    if (twice != thrice) Broken("untyped write-read is not stable", twice, thrice);
}

template <class Record>
void CheckRecordRoundTrip(std::string_view text) {
    const auto record = JSON::FromJson<Record>(text);
    // A read can succeed without giving a record, and then there is nothing to write.
    if (!record) return;
    // The baseline is the written text, not the input, whose spacing or member order may differ. A
    // record has to be stable after one round, where untyped values get two.
    const std::string once = JSON::ToJson(*record);
    const auto back = JSON::FromJson<Record>(once);
    if (!back) Broken("written record does not read back", once, "");
    const std::string twice = JSON::ToJson(*back);
    if (once != twice) Broken("record write-read changes it", once, twice);
}

// What the rule-by-rule reader alone gives for `root`, or nothing when it fails the read.
std::optional<JsonValue> ReadByTheRules(std::string_view text,
                                        DBXSync::JsonDetail::StandardRoot root) {
    using namespace DBXSync::JsonDetail;
    try {
        // Opened inside the try, so that an error thrown while the session is set up also counts
        // as a failed read.
        const ReadSession session(text);
        switch (root) {
            case StandardRoot::Object:
                // An empty result here is a successful read without an object and becomes a
                // default JsonValue. It must stay distinct from std::nullopt, which stands for a
                // read that threw.
                if (auto object = ParseValue<JsonObject>(session.Text())) return JsonValue(*object);
                return JsonValue();
            case StandardRoot::Array:
                if (auto array = ParseValue<JsonArray>(session.Text())) return JsonValue(*array);
                return JsonValue();
            case StandardRoot::Any:
                break;
        }
        return ParseAnonymousValue(session.Text());
    } catch (const DBXSync::JsonReadError&) {
        return std::nullopt;
    }
}

// The one-pass reader of standard JSON gives what the rules give, on every document it takes.
void CheckStandardReaderAgrees(std::string_view text) {
    using DBXSync::JsonDetail::StandardRoot;
    for (const StandardRoot root : {StandardRoot::Any, StandardRoot::Object, StandardRoot::Array}) {
        const std::optional<JsonValue> fast = DBXSync::JsonDetail::ReadStandard(text, root);
        // Reading in place may change its text, so each root gets a fresh copy and `text` stays as
        // the reference.
        std::string owned(text);
        const std::optional<JsonValue> inPlace =
            DBXSync::JsonDetail::ReadStandardInPlace(owned, root);
        if (inPlace.has_value() != fast.has_value() || (inPlace && !(*inPlace == *fast))) {
            Broken("reading in place differs", text, inPlace ? JSON::ToJson(*inPlace) : "");
        }
        // After giving up, the reader must leave the text as it was, so that another reader can
        // still take it. After a successful read the copy may differ.
        if (!inPlace && owned != text) {
            Broken("a read in place given up changed the text", text, owned);
        }
        // The one-pass reader may decline a document, even one the rules accept. Only what it
        // takes has to match.
        if (!fast) continue;
        const std::optional<JsonValue> rules = ReadByTheRules(text, root);
        if (!rules) Broken("the rules fail a read the one-pass reader takes", text, "");
        const std::string fastText = JSON::ToJson(*fast);
        const std::string rulesText = JSON::ToJson(*rules);
        // Values and written texts are both compared, so a difference that shows in just one of
        // them is still caught.
        if (!(*fast == *rules) || fastText != rulesText) {
            Broken("the one-pass reader and the rules disagree", fastText, rulesText);
        }
    }
}

// The skips, sixteen bytes at a time where the processor compares them at once and eight
// otherwise, stop at or before the first byte that a byte-by-byte look stops at.
void CheckByteScansAgree(std::string_view text) {
    using namespace DBXSync::JsonDetail;
    auto first = [&](std::size_t from, auto special) {
        while (from < text.size() && !special(static_cast<unsigned char>(text[from]))) ++from;
        return from;
    };
    auto quoteOrBackslash = [](unsigned char c) { return c == '"' || c == '\\'; };
    // The byte is unsigned on purpose: as a signed char, 0xC3 would be -61 and pass for a control
    // character below 0x20.
    auto escaped = [](unsigned char c) { return c == '"' || c == '\\' || c < 0x20; };
    // Starts 0 to 16 put the scan at every offset within a sixteen-byte block and once at the next
    // block. An empty text has no start to try.
    for (std::size_t from = 0; from < std::min<std::size_t>(text.size(), 17); ++from) {
        const std::size_t plain = first(from, quoteOrBackslash);
        for (std::size_t skip : {SkipPlainString(text, from), SkipPlainStringByWords(text, from)}) {
            // For abc"def scanned from 0, `plain` is 3: a skip of 0 to 3 is accepted, because the
            // caller can go on byte by byte, but 4 would have swallowed the quote.
            if (skip < from || skip > plain) {
                Broken("a string skip passed a quote or a backslash", text, "");
            }
        }
        const std::size_t unescaped = first(from, escaped);
        for (std::size_t skip : {SkipUnescaped(text, from), SkipUnescapedByWords(text, from)}) {
            if (skip < from || skip > unescaped) {
                Broken("the writer's skip passed a byte it escapes", text, "");
            }
        }
    }
#if defined(DBXSYNC_JSON_SIXTEEN_BYTES)
    // A copy of sixteen bytes with one byte changed (or none) is the same up to that byte.
    for (std::size_t at = 0; at + 16 <= text.size() && at < 16; ++at) {
        // The value 16 lies past the last byte and stands for a copy left unchanged.
        for (std::size_t changed = 0; changed <= 16; ++changed) {
            char copy[16];
            std::memcpy(copy, text.data() + at, sizeof copy);
            if (changed < 16) copy[changed] = static_cast<char>(copy[changed] ^ 0x80);
            for (std::size_t count = 0; count <= 16; ++count) {
                // With byte 5 changed, the first 5 bytes (0 to 4) are the same and the first 6 are
                // not, so equality is expected exactly while `count` is at most `changed`. A count
                // of 0 is always equal.
                if (SameLeadingBytes(text.data() + at, copy, count) != (count <= changed)) {
                    Broken("comparing sixteen bytes at once missed or made up a difference", text,
                           "");
                }
            }
        }
    }
#endif
}

// The results are dropped: these reads only have to end in a value or in a JsonReadError, which
// FuzzJson catches.
void ReadAssorted(std::string_view text) {
    JSON::FromJson<std::map<std::string, std::optional<double>>>(text);
    JSON::FromJson<std::vector<std::vector<bool>>>(text);
    JSON::FromJson<std::vector<float>>(text);
    JSON::FromJson<std::string>(text);
    JSON::FromJson<int>(text);
}

}  // namespace

void FuzzJson(const std::uint8_t* data, std::size_t size) {
    // Without a first byte there is no selector, and `size - 1` would wrap around to a huge
    // length.
    if (size == 0) return;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    // Both checks stand outside the try, so a JsonReadError that escaped them would end the
    // process instead of passing for an expected failure.
    CheckByteScansAgree(text);
    CheckStandardReaderAgrees(text);
    try {
        // Every byte value selects something: 0, 6 and 252 give the untyped read, 255 gives 3 and
        // so DBXFile, and a remainder of 5 falls to the default.
        switch (data[0] % 6) {
            case 0:
                CheckUntypedRoundTrip(JSON::FromJson<JsonValue>(text));
                break;
            case 1:
                if (auto object = JSON::FromJson<JsonObject>(text))
                    CheckUntypedRoundTrip(std::move(*object));
                break;
            case 2:
                if (auto array = JSON::FromJson<JsonArray>(text))
                    CheckUntypedRoundTrip(std::move(*array));
                break;
            case 3:
                CheckRecordRoundTrip<DBXSync::Model::DBXFile>(text);
                break;
            case 4:
                CheckRecordRoundTrip<Exact>(text);
                break;
            default:
                ReadAssorted(text);
                break;
        }
    } catch (const DBXSync::JsonReadError&) {
        // A read the rules make fail.
    }
}
