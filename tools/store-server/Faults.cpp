/*
 * Reads fault rules from text and decides which fault, if any, a request gets. FaultRule::Parse
 * splits a rule and fills in defaults from a table of kinds; Faults keeps the rules in the order
 * they were added. Take walks that list for each request path and counts the rules down as it
 * goes, so a rule's effect depends on the requests seen before. One mutex covers the list and its
 * counters.
 */
#include "tools/store-server/Faults.hpp"

#include <fnmatch.h>

#include <charconv>
#include <stdexcept>
#include <utility>

namespace store {
namespace {

struct KindName {
    const char* name;
    FaultKind kind;
    long defaultValue;
};

// Each row gives the name used in a rule, its kind and the value that applies without "=VALUE";
// for oversize, 300L << 20 is 314572800 bytes.
constexpr KindName kKinds[] = {
    {"delay", FaultKind::Delay, 20000},
    {"drop", FaultKind::Drop, 0},
    {"html500", FaultKind::Html500, 0},
    {"truncate", FaultKind::Truncate, 0},
    {"badjson", FaultKind::BadJson, 0},
    {"noresult", FaultKind::NoResult, 0},
    {"ratelimit", FaultKind::RateLimit, 1},
    {"duplicates", FaultKind::Duplicates, 0},
    {"climbing", FaultKind::Climbing, 0},
    {"loopcursor", FaultKind::LoopCursor, 0},
    {"endless", FaultKind::Endless, 0},
    {"drip", FaultKind::Drip, 1000},
    {"oversize", FaultKind::Oversize, 300L << 20},
    {"wrongsize", FaultKind::WrongSize, 0},
    {"wronghash", FaultKind::WrongHash, 0},
    {"dropafter", FaultKind::DropAfter, 0},
};

long ParseCount(std::string_view text, const char* what) {
    long value = 0;
    const auto end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character that does not fit, so `at != end` refuses "5x". It
    // does read a minus sign, which is why negative values are tested separately, and it reports a
    // number too large for long as an error.
    if (text.empty() || error != std::errc() || at != end || value < 0) {
        throw std::invalid_argument(std::string(what) + " must be a whole number: \"" +
                                    std::string(text) + "\"");
    }
    return value;
}

}  // namespace

// The defaults quoted in this text repeat those in kKinds and FaultRule::Parse, so they have to
// change together.
const char* const kFaultRuleHelp =
    "Fault rules: KIND[=VALUE]:PATTERN[:COUNT[:AFTER]]\n"
    "  PATTERN  shell-style pattern for the request path, e.g. /2/files/get_metadata or /2/*\n"
    "  COUNT    number of matching requests the rule hits (default 1; * for every one)\n"
    "  AFTER    number of matching requests let through before the first hit (default 0)\n"
    "  KIND     delay[=MS]       answer normally after MS milliseconds (default 20000)\n"
    "           drop             close the connection without answering\n"
    "           html500          answer 500 with an HTML body\n"
    "           truncate         send the answer's headers and half of its body, then close\n"
    "           badjson          make the answer's JSON malformed (the Dropbox-API-Result\n"
    "                            header of a download, else the body)\n"
    "           noresult         leave out the Dropbox-API-Result header\n"
    "           ratelimit[=S]    answer 429 with Retry-After: S (default 1)\n"
    "           duplicates       list every entry of a listing page three times\n"
    "           climbing         prefix every listed path_lower with /../..\n"
    "           loopcursor       answer a listing with has_more and the cursor it was asked\n"
    "                            to continue (the first page's own cursor), for ever\n"
    "           endless[=N]      answer a listing with N new files at the root (default 0),\n"
    "                            has_more and a cursor never given before, for ever\n"
    "           drip[=MS]        send the answer's body one byte every MS ms (default 1000)\n"
    "           oversize[=BYTES] a download's body runs on to BYTES bytes (default 300 MiB)\n"
    "                            while its Dropbox-API-Result states the file's own size\n"
    "           wrongsize        a download's Dropbox-API-Result states one byte more\n"
    "           wronghash        a download's Dropbox-API-Result states another content hash\n"
    "           dropafter        do what the call asks, then close the connection without\n"
    "                            the answer\n"
    "  Faults act before the token check; the first matching rule with hits left applies.\n";

FaultRule FaultRule::Parse(std::string_view text) {
    const auto firstColon = text.find(':');
    if (firstColon == std::string_view::npos) {
        throw std::invalid_argument("a fault rule reads KIND[=VALUE]:PATTERN[:COUNT]");
    }
    std::string_view kindText = text.substr(0, firstColon);
    std::string_view rest = text.substr(firstColon + 1);
    std::string_view valueText;
    // The equals sign is sought only before the first colon, so a pattern may contain one.
    if (const auto equals = kindText.find('='); equals != std::string_view::npos) {
        valueText = kindText.substr(equals + 1);
        kindText = kindText.substr(0, equals);
    }
    const KindName* kind = nullptr;
    for (const auto& candidate : kKinds) {
        if (kindText == candidate.name) kind = &candidate;
    }
    if (kind == nullptr) {
        throw std::invalid_argument("unknown fault kind \"" + std::string(kindText) + "\"");
    }
    // Until a second colon is found, all of the rest is the pattern, with one hit and nothing
    // skipped.
    FaultRule rule{kind->kind, kind->defaultValue, std::string(rest), 1, 0};
    if (!valueText.empty()) rule.value = ParseCount(valueText, "a fault's value");
    if (const auto colon = rest.find(':'); colon != std::string_view::npos) {
        rule.pattern = std::string(rest.substr(0, colon));
        std::string_view count = rest.substr(colon + 1);
        if (const auto after = count.find(':'); after != std::string_view::npos) {
            rule.skip = ParseCount(count.substr(after + 1), "a fault's after");
            count = count.substr(0, after);
        }
        // Take never lowers the -1 that stands for "*", while a count of 0 makes a rule that never
        // hits.
        rule.remaining = count == "*" ? -1 : ParseCount(count, "a fault's count");
    }
    if (rule.pattern.empty() || rule.pattern.front() != '/') {
        throw std::invalid_argument("a fault's pattern must start with /");
    }
    return rule;
}

void Faults::Add(FaultRule rule) {
    std::lock_guard lock(mutex_);
    rules_.push_back(std::move(rule));
}

void Faults::Clear() {
    std::lock_guard lock(mutex_);
    rules_.clear();
}

// With skip 1 and remaining 3, the first matching request passes this rule, the next three get the
// fault and later ones pass again. A used-up rule stays in the list until Clear.
std::optional<Fault> Faults::Take(const std::string& path) {
    std::lock_guard lock(mutex_);
    for (auto& rule : rules_) {
        if (rule.remaining == 0 || fnmatch(rule.pattern.c_str(), path.c_str(), 0) != 0) continue;
        // A request let through here still goes on to the later rules, which may hit it or count
        // it against their own skip.
        if (rule.skip > 0) {
            --rule.skip;
            continue;
        }
        if (rule.remaining > 0) --rule.remaining;
        return Fault{rule.kind, rule.value};
    }
    return std::nullopt;
}

}  // namespace store
