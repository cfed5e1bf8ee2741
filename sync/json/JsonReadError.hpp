#pragma once

#include <stdexcept>
#include <string>

namespace DBXSync {

// A read that the reader's rules make fail: a primitive that does not convert, a repeated key,
// a key token too short, clashing record member names, a document ending inside an escape,
// or nesting deeper than the reader follows.
class JsonReadError : public std::runtime_error {
  public:
    explicit JsonReadError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace DBXSync
