#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace store {

// Folder listings handed out page by page. A cursor names a listing and an offset in it;
// cursors of an earlier run of the server, or of a listing that was evicted, are stale.
class ListingCursors {
  public:
    using Entries = std::vector<nlohmann::ordered_json>;

    explicit ListingCursors(std::size_t pageSize);
    // The first page of a new listing of `entries`; `limit` (0 for none) shrinks the page.
    nlohmann::ordered_json Start(Entries entries, std::size_t limit);
    // The page a cursor points at. Throws BadRequest for text that is no cursor, ApiError
    // reset for a stale one.
    nlohmann::ordered_json Continue(const std::string& cursor);

  private:
    struct Listing {
        Entries entries;
        std::size_t pageSize;
    };
    nlohmann::ordered_json Page(std::uint64_t id, const Listing& listing, std::size_t offset) const;

    static constexpr std::size_t kKeptListings = 256;
    std::size_t pageSize_;
    std::string runId_;
    std::uint64_t nextId_ = 1;
    std::map<std::uint64_t, Listing> listings_;
    std::deque<std::uint64_t> order_;
};

}  // namespace store
