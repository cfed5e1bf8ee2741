#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "sync/json/Json.hpp"

namespace {

constexpr int REPETITIONS = 5;

std::string FileEntry(int i) {
    const std::string n = std::to_string(i);
    return R"({".tag": "file", "name": "Promo Video )" + n + R"(.mp4", "id": "id:a4ayc_80_OE)" + n +
           R"(AAAAAAAXw", "client_modified": "2015-05-12T15:50:38Z", )"
           R"("server_modified": "2015-05-12T15:50:38Z", "rev": "a1c10ce0dd78)" +
           n + R"(", "size": )" + std::to_string(7212 + i * 104729) +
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

// A folder-listing answer of the store with 2,000 entries (about 1 MB), one folder to nine
// files, spaced as the store's documentation writes it.
const std::string& ListingText() {
    static const std::string text = [] {
        std::string listing = "{\"entries\": [";
        for (int i = 0; i < 2000; ++i) {
            if (i > 0) listing += ", ";
            listing += i % 10 == 9 ? FolderEntry(i) : FileEntry(i);
        }
        return listing + R"(], "cursor": "ZtkX9_EHj3x7PMkVuFIhwKYXEpwpLwyxp9vMKomUhllil9q7eWiAu", )"
                         R"("has_more": false})";
    }();
    return text;
}

void BM_ReadListingUntyped(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(DBXSync::JSON::FromJson<DBXSync::JsonValue>(ListingText()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * ListingText().size()));
}

void BM_ReadListingAsJsonObject(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(DBXSync::JSON::FromJson<DBXSync::JsonObject>(ListingText()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * ListingText().size()));
}

void BM_ReadListingNlohmann(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(ListingText()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * ListingText().size()));
}

void BM_WriteListing(benchmark::State& state) {
    const DBXSync::JsonValue value = DBXSync::JSON::FromJson<DBXSync::JsonValue>(ListingText());
    for (auto _ : state) benchmark::DoNotOptimize(DBXSync::JSON::ToJson(value));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * ListingText().size()));
}

BENCHMARK(BM_ReadListingUntyped)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(REPETITIONS)
    ->ReportAggregatesOnly();
BENCHMARK(BM_ReadListingAsJsonObject)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(REPETITIONS)
    ->ReportAggregatesOnly();
BENCHMARK(BM_ReadListingNlohmann)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(REPETITIONS)
    ->ReportAggregatesOnly();
BENCHMARK(BM_WriteListing)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(REPETITIONS)
    ->ReportAggregatesOnly();

}  // namespace
