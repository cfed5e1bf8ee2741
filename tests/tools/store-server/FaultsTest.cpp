/*
 * Checks how a line of text becomes a fault rule, and how a set of rules picks the one that hits a
 * request. Parsing runs through a table of good texts and a list of bad ones. The set is then
 * filled with parsed rules and asked through Take for one path after another. Take uses up hits,
 * so the order of the calls decides the results.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "tools/store-server/Faults.hpp"

namespace {

using store::FaultKind;
using store::FaultRule;

// The form is kind[=value]:pattern[:count[:skip]]. Left out, the count is 1 and the skip 0; a
// count of * is read as -1, meaning no limit. The default value depends on the kind: 20000 for
// delay, 1 for ratelimit, 300 MiB for oversize.
TEST(FaultRuleTest, ReadsKindValuePatternAndCount) {
    struct Case {
        const char* text;
        FaultKind kind;
        long value;
        const char* pattern;
        long remaining;
        long skip;
    };
    const Case cases[] = {
        {"delay:/2/files/get_metadata:1", FaultKind::Delay, 20000, "/2/files/get_metadata", 1, 0},
        {"delay=250:/2/files/download", FaultKind::Delay, 250, "/2/files/download", 1, 0},
        {"ratelimit=5:/2/*:*", FaultKind::RateLimit, 5, "/2/*", -1, 0},
        {"ratelimit:/ping", FaultKind::RateLimit, 1, "/ping", 1, 0},
        {"drop:/ping:3", FaultKind::Drop, 0, "/ping", 3, 0},
        {"html500:/2/files/list_folder/continue:2", FaultKind::Html500, 0,
         "/2/files/list_folder/continue", 2, 0},
        {"truncate:/2/files/download:1", FaultKind::Truncate, 0, "/2/files/download", 1, 0},
        {"badjson:/2/files/upload:1", FaultKind::BadJson, 0, "/2/files/upload", 1, 0},
        {"noresult:/2/files/download:*", FaultKind::NoResult, 0, "/2/files/download", -1, 0},
        {"endless=3:/2/files/list_folder*:*", FaultKind::Endless, 3, "/2/files/list_folder*", -1,
         0},
        {"oversize:/2/files/download", FaultKind::Oversize, 300L << 20, "/2/files/download", 1, 0},
        {"dropafter:/2/files/upload_session/append_v2:1:2", FaultKind::DropAfter, 0,
         "/2/files/upload_session/append_v2", 1, 2},
    };
    for (const auto& c : cases) {
        const auto rule = FaultRule::Parse(c.text);
        EXPECT_EQ(rule.kind, c.kind) << c.text;
        EXPECT_EQ(rule.value, c.value) << c.text;
        EXPECT_EQ(rule.pattern, c.pattern) << c.text;
        EXPECT_EQ(rule.remaining, c.remaining) << c.text;
        EXPECT_EQ(rule.skip, c.skip) << c.text;
    }
}

TEST(FaultRuleTest, RefusesTextThatIsNoRule) {
    // A pattern must begin with a slash, and a trailing colon or a fifth part is refused instead
    // of ignored.
    for (const char* text :
         {"", "delay", "boom:/x", "delay:x", "delay:/x:abc", "delay=-1:/x", "delay=abc:/x",
          "delay:/x:-2", "delay::1", "delay:/x:1:", "delay:/x:1:2:3"}) {
        EXPECT_THROW(FaultRule::Parse(text), std::invalid_argument) << text;
    }
}

TEST(FaultsTest, TheFirstMatchingRuleWithHitsLeftApplies) {
    store::Faults faults;
    faults.Add(FaultRule::Parse("html500:/2/files/*:2"));
    faults.Add(FaultRule::Parse("drop:/2/files/get_metadata:*"));
    EXPECT_FALSE(faults.Take("/ping").has_value());
    // The paths a rule matches share its hits: get_metadata takes one of the two, download the
    // other. The next download finds no rule, while get_metadata falls through to drop.
    EXPECT_EQ(faults.Take("/2/files/get_metadata")->kind, FaultKind::Html500);
    EXPECT_EQ(faults.Take("/2/files/download")->kind, FaultKind::Html500);
    EXPECT_FALSE(faults.Take("/2/files/download").has_value());
    EXPECT_EQ(faults.Take("/2/files/get_metadata")->kind, FaultKind::Drop);
    faults.Clear();
    EXPECT_FALSE(faults.Take("/2/files/get_metadata").has_value());
}

TEST(FaultsTest, ARuleWithAnAfterLetsThatManyRequestsPassFirst) {
    store::Faults faults;
    faults.Add(FaultRule::Parse("drop:/2/files/upload_session/append_v2:1:2"));
    faults.Add(FaultRule::Parse("html500:/2/files/upload_session/*:*"));
    std::vector<std::optional<FaultKind>> taken;
    // With a skip of 2 and a count of 1, drop passes requests 1 and 2, hits request 3 and is used
    // up by request 4.
    for (int i = 0; i < 4; ++i) {
        const auto fault = faults.Take("/2/files/upload_session/append_v2");
        taken.push_back(fault ? std::optional(fault->kind) : std::nullopt);
    }
    // The passed requests go on to the next rule.
    EXPECT_EQ(taken, (std::vector<std::optional<FaultKind>>{FaultKind::Html500, FaultKind::Html500,
                                                            FaultKind::Drop, FaultKind::Html500}));
}

}  // namespace
