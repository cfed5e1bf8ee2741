#pragma once

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace store {

// An endpoint's own error (409): the tags of the error union from the outside in, such as
// {"path", "not_found"}, which make both the error object and its summary; `fields` are the
// members of the innermost union value besides its tag, such as {"correct_offset": 8}.
class ApiError : public std::runtime_error {
  public:
    explicit ApiError(std::vector<std::string> tags,
                      nlohmann::ordered_json fields = nlohmann::ordered_json::object())
        : std::runtime_error(tags.empty() ? "" : tags.front()),
          tags_(std::move(tags)),
          fields_(std::move(fields)) {}
    const std::vector<std::string>& Tags() const { return tags_; }
    const nlohmann::ordered_json& Fields() const { return fields_; }

  private:
    std::vector<std::string> tags_;
    nlohmann::ordered_json fields_;
};

// A body larger than one call may carry, refused before it is read; its connection is then
// closed, since the rest of the body is still on its way.
class PayloadTooLarge : public ApiError {
  public:
    PayloadTooLarge() : ApiError({"payload_too_large"}) {}
};

// Input the store refuses before any endpoint logic (400, plain text).
class BadRequest : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace store
