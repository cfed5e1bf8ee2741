#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace store {

// An endpoint's own error (409): the tags of the error union from the outside in, such as
// {"path", "not_found"}, which make both the error object and its summary.
class ApiError : public std::runtime_error {
  public:
    explicit ApiError(std::vector<std::string> tags)
        : std::runtime_error(tags.empty() ? "" : tags.front()), tags_(std::move(tags)) {}
    const std::vector<std::string>& Tags() const { return tags_; }

  private:
    std::vector<std::string> tags_;
};

// Input the store refuses before any endpoint logic (400, plain text).
class BadRequest : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace store
