/*
 * Cuts a list of paths into pages and keeps the list so that a later call can go on from a cursor.
 * Start stores a listing, evicts the oldest ones while the limits are exceeded and returns the
 * first page; Continue parses a cursor, finds its listing and returns the page at its offset. Both
 * end in PageOf, which writes the cursor for the page after. Nothing here takes a lock, so calls
 * must not overlap.
 */
#include "tools/store-server/ListingCursors.hpp"

#include <algorithm>
#include <charconv>
#include <random>

#include "tools/store-server/ApiError.hpp"

namespace store {
namespace {

bool ParseNumber(std::string_view text, std::uint64_t& value) {
    const auto end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character that is not a digit, so "12x" fails only because
    // `at` is short of the end.
    return !text.empty() && error == std::errc() && at == end;
}

std::size_t BytesOf(const ListingCursors::Paths& paths) {
    std::size_t bytes = 0;
    for (const auto& path : paths) bytes += sizeof(std::string) + path.size();
    return bytes;
}

}  // namespace

ListingCursors::ListingCursors(std::size_t pageSize) : pageSize_(pageSize) {
    std::random_device random;
    // Nine digits and no leading zero, so Continue can turn the number it parsed back into text
    // and compare.
    runId_ = std::to_string(random() % 900000000 + 100000000);
}

ListingCursors::Page ListingCursors::Start(Paths paths, std::size_t limit) {
    const std::uint64_t id = nextId_++;
    const std::size_t pageSize = limit == 0 ? pageSize_ : std::min(limit, pageSize_);
    // Counted first, because the next line moves the paths away.
    const std::size_t bytes = BytesOf(paths);
    const auto& listing = listings_[id] = Listing{std::move(paths), pageSize, bytes};
    order_.push_back(id);
    keptBytes_ += bytes;
    // The newest listing stays even if it alone exceeds kKeptBytes, so `listing` remains valid for
    // PageOf: erasing other entries of a map does not move it.
    while (order_.size() > 1 && (order_.size() > kKeptListings || keptBytes_ > kKeptBytes)) {
        keptBytes_ -= listings_.at(order_.front()).bytes;
        listings_.erase(order_.front());
        order_.pop_front();
    }
    return PageOf(id, listing, 0);
}

ListingCursors::Page ListingCursors::Continue(const std::string& cursor) {
    // A cursor reads "<run>-<listing>-<offset>".
    const auto first = cursor.find('-');
    const auto second = cursor.find('-', first == std::string::npos ? first : first + 1);
    std::uint64_t run = 0;
    std::uint64_t id = 0;
    std::uint64_t offset = 0;
    if (first == std::string::npos || second == std::string::npos ||
        !ParseNumber(std::string_view(cursor).substr(0, first), run) ||
        !ParseNumber(std::string_view(cursor).substr(first + 1, second - first - 1), id) ||
        !ParseNumber(std::string_view(cursor).substr(second + 1), offset)) {
        throw BadRequest("Invalid \"cursor\" parameter: \"" + cursor + "\"");
    }
    const auto found = listings_.find(id);
    // An offset equal to the size is accepted and gives an empty last page.
    if (std::to_string(run) != runId_ || found == listings_.end() ||
        offset > found->second.paths.size()) {
        throw ApiError({"reset"});
    }
    return PageOf(id, found->second, offset);
}

ListingCursors::Page ListingCursors::PageOf(std::uint64_t id, const Listing& listing,
                                            std::size_t offset) const {
    const std::size_t end = std::min(listing.paths.size(), offset + listing.pageSize);
    Page page;
    page.paths.assign(listing.paths.begin() + static_cast<std::ptrdiff_t>(offset),
                      listing.paths.begin() + static_cast<std::ptrdiff_t>(end));
    // The cursor holds the end of this page: 250 paths at 100 a page give offsets 100, 200 and
    // 250, and hasMore is false only with the last.
    page.cursor = runId_ + "-" + std::to_string(id) + "-" + std::to_string(end);
    page.hasMore = end < listing.paths.size();
    return page;
}

}  // namespace store
