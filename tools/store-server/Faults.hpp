#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace store {

enum class FaultKind {
    Delay,
    Drop,
    Html500,
    Truncate,
    BadJson,
    NoResult,
    RateLimit,
    Duplicates,
    Climbing,
    LoopCursor,
    Endless,
    Drip,
    Oversize,
    WrongSize,
    WrongHash,
    DropAfter,
};

// One fault rule: KIND[=VALUE]:PATTERN[:COUNT[:AFTER]]. PATTERN is a shell-style pattern for
// the request path; COUNT is how many matching requests it hits (default 1, "*" for all), once
// AFTER matching requests (default 0) have passed untouched.
struct FaultRule {
    FaultKind kind;
    long value = 0;  // delay or drip interval in ms, Retry-After in seconds, entries, bytes
    std::string pattern;
    long remaining = 1;  // -1 for every request
    long skip = 0;

    // Throws std::invalid_argument with the reason for text that is not a rule.
    static FaultRule Parse(std::string_view text);
};

struct Fault {
    FaultKind kind;
    long value;
};

extern const char* const kFaultRuleHelp;

// The rules in force; the first matching rule with hits left applies to a request.
class Faults {
  public:
    void Add(FaultRule rule);
    void Clear();
    std::optional<Fault> Take(const std::string& path);

  private:
    std::mutex mutex_;
    std::vector<FaultRule> rules_;
};

}  // namespace store
