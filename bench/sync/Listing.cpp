/*
 * Builds synthetic folder-listing JSON by appending numbered entries between a fixed head and tail
 * until the requested size is reached, and keeps one finished text per size. The text depends on
 * the size alone, so equal sizes give equal bytes.
 */
#include "Listing.hpp"

#include <map>

namespace sync_bench {
namespace {

std::string FileEntry(int i) {
    const std::string n = std::to_string(i);
    // The LL keeps the size product in 64 bits; a 32-bit int would overflow from i = 20506 on.
    return R"({".tag": "file", "name": "Promo Video )" + n + R"(.mp4", "id": "id:a4ayc_80_OE)" + n +
           R"(AAAAAAAXw", "client_modified": "2015-05-12T15:50:38Z", )"
           R"("server_modified": "2015-05-12T15:50:38Z", "rev": "a1c10ce0dd78)" +
           n + R"(", "size": )" + std::to_string(7212 + i * 104729LL) +
           R"(, "path_lower": "/promo/promo video )" + n +
           R"(.mp4", "path_display": "/Promo/Promo Video )" + n +
           R"(.mp4", "is_downloadable": true, )"
           R"("content_hash": "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b785)" +
           std::to_string(10000 + i) + R"("})";
}

std::string FolderEntry(int i) {
    const std::string n = std::to_string(i);
    return R"({".tag": "folder", "name": "Folder )" + n + R"(", "id": "id:f)" + n +
           R"(AAAAAAAAAXw", "path_lower": "/promo/folder )" + n +
           R"(", "path_display": "/Promo/Folder )" + n + R"("})";
}

}  // namespace

std::string ListingText(std::size_t size) {
    const std::string tail =
        R"(], "cursor": "ZtkX9_EHj3x7PMkVuFIhwKYXEpwpLwyxp9vMKomUhllil9q7eWiAu", )"
        R"("has_more": false})";
    std::string listing = "{\"entries\": [";
    // The tail is counted in the test, so the text overshoots size by less than one entry and its
    // separator. A size no larger than head plus tail gives an empty array.
    for (int i = 0; listing.size() + tail.size() < size; ++i) {
        if (i > 0) listing += ", ";
        listing += i % 10 == 9 ? FolderEntry(i) : FileEntry(i);
    }
    return listing + tail;
}

const std::string& CachedListing(std::size_t size) {
    static std::map<std::size_t, std::string> listings;
    auto found = listings.find(size);
    // Inserting into a map does not move its other nodes, so references handed out earlier stay
    // valid.
    if (found == listings.end()) found = listings.emplace(size, ListingText(size)).first;
    return found->second;
}

}  // namespace sync_bench
