#pragma once

#include <cstddef>
#include <string>

namespace sync_bench {

// A folder-listing answer of the store shaped as its documentation writes it (spaced, one
// folder to nine files), with as many entries as it takes to reach `size` bytes.
std::string ListingText(std::size_t size);

// The same listing for each size, made once.
const std::string& CachedListing(std::size_t size);

}  // namespace sync_bench
