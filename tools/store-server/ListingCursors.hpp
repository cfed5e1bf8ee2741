#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace store {

// Folder listings handed out page by page. A listing keeps only the paths it found, which the
// store describes as each page is asked for; the listings kept are bounded by the bytes their
// paths take as well as by their number, the newest one always kept. A cursor names a listing
// and an offset in it; cursors of an earlier run of the server, or of a listing that was
// evicted, are stale.
class ListingCursors {
  public:
    using Paths = std::vector<std::string>;

    struct Page {
        Paths paths;
        std::string cursor;
        bool hasMore = false;
    };

    static constexpr std::size_t kKeptListings = 256;
    static constexpr std::size_t kKeptBytes = 16u * 1024 * 1024;

    explicit ListingCursors(std::size_t pageSize);
    // The first page of a new listing of `paths`; `limit` (0 for none) shrinks the page.
    Page Start(Paths paths, std::size_t limit);
    // The page a cursor points at. Throws BadRequest for text that is no cursor, ApiError
    // reset for a stale one.
    Page Continue(const std::string& cursor);
    // What the kept listings take, as counted against kKeptBytes.
    std::size_t KeptBytes() const { return keptBytes_; }

  private:
    struct Listing {
        Paths paths;
        std::size_t pageSize;
        std::size_t bytes;
    };
    Page PageOf(std::uint64_t id, const Listing& listing, std::size_t offset) const;

    std::size_t pageSize_;
    std::string runId_;
    std::uint64_t nextId_ = 1;
    std::map<std::uint64_t, Listing> listings_;
    std::deque<std::uint64_t> order_;
    std::size_t keptBytes_ = 0;
};

}  // namespace store
