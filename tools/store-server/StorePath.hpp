#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace store {

// A path as the store's callers write it: "" is the root, otherwise "/" and names.
class StorePath {
  public:
    StorePath() = default;
    explicit StorePath(std::vector<std::string> names) : names_(std::move(names)) {}

    // `lookupTag` is the error union that reports a malformed path for this argument
    // ("path", "from_lookup", ...). "/" is refused: the root is written as "".
    static StorePath Parse(std::string_view text, const std::string& lookupTag);
    // The path that Display() wrote, unchecked: for paths the store made itself.
    static StorePath FromDisplay(std::string_view display);

    bool IsRoot() const { return names_.empty(); }
    const std::vector<std::string>& Names() const { return names_; }
    const std::string& Name() const { return names_.back(); }
    StorePath Parent() const;
    StorePath Child(const std::string& name) const;
    std::string Display() const;
    std::string Lower() const;
    // True when `other` is this path or lies below it, compared without case.
    bool Contains(const StorePath& other) const;

  private:
    std::vector<std::string> names_;
};

// Unicode lower-casing of UTF-8 text, one code point at a time.
std::string LowerCase(std::string_view utf8);

}  // namespace store
