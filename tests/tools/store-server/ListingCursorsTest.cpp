/*
 * Checks which listings stay available for continuing once their total size passes a bound.
 * Listings of known size are started one after another, and their cursors are then tried to see
 * which were dropped. The order of the Start calls matters, since the oldest listings go first.
 */
#include <gtest/gtest.h>

#include "tools/store-server/ApiError.hpp"
#include "tools/store-server/ListingCursors.hpp"

namespace {

using store::ListingCursors;

ListingCursors::Paths PathsOf(std::size_t count, std::size_t length) {
    ListingCursors::Paths paths;
    for (std::size_t i = 0; i < count; ++i) {
        paths.push_back("/" + std::to_string(i) + std::string(length, 'x'));
    }
    return paths;
}

// An ApiError from Continue is taken to mean that the listing is gone.
bool Kept(ListingCursors& cursors, const std::string& cursor) {
    try {
        cursors.Continue(cursor);
        return true;
    } catch (const store::ApiError&) {
        return false;
    }
}

TEST(ListingCursorsTest, KeptListingsAreBoundedByTheirBytesKeepingTheNewest) {
    ListingCursors cursors(10);
    const auto small = cursors.Start(PathsOf(20, 10), 0);
    ASSERT_TRUE(small.hasMore);
    // Each a little below 0.4 of the bound: the third of them pushes the two oldest out.
    const std::size_t share = ListingCursors::kKeptBytes * 2 / 5 / (sizeof(std::string) + 1010);
    const auto first = cursors.Start(PathsOf(share, 1000), 0);
    const auto second = cursors.Start(PathsOf(share, 1000), 0);
    EXPECT_TRUE(Kept(cursors, small.cursor));
    // Continuing small just above does not save it: age counts from Start, not from the last use.
    const auto third = cursors.Start(PathsOf(share, 1000), 0);
    EXPECT_FALSE(Kept(cursors, small.cursor));
    EXPECT_FALSE(Kept(cursors, first.cursor));
    EXPECT_TRUE(Kept(cursors, second.cursor));
    EXPECT_TRUE(Kept(cursors, third.cursor));
    EXPECT_LE(cursors.KeptBytes(), ListingCursors::kKeptBytes);
    // A listing larger than the bound alone is still kept, and only it.
    const auto huge = cursors.Start(PathsOf(3 * share, 1000), 0);
    EXPECT_FALSE(Kept(cursors, second.cursor));
    EXPECT_FALSE(Kept(cursors, third.cursor));
    // Pages hold 10 paths, so the first ended at "/9..." and this one begins with number 10.
    const auto page = cursors.Continue(huge.cursor);
    EXPECT_EQ(page.paths.front(), "/10" + std::string(1000, 'x'));
}

}  // namespace
