/*
 * Measures how much memory each JSON library needs to read and rewrite one large listing. Every
 * library runs in a child process of its own under GNU time, so memory held by this process or by
 * another library doesn't mix into the figure. The listing is written to a scratch file once and
 * shared by all four benchmarks.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSupport.hpp"
#include "Listing.hpp"

namespace {

constexpr std::size_t LISTING_SIZE = 50 << 20;

const std::string& ListingFile() {
    static const std::string path = [] {
        const std::string file = sync_bench::ScratchPath("listing.json");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a program reads it.
        std::ofstream(file, std::ios::binary) << sync_bench::CachedListing(LISTING_SIZE);
        return file;
    }();
    return path;
}

// Peak resident memory of a program reading the 50 MB listing on standard input and writing
// it back, as GNU time reports it (see the content hash's peak memory for why not directly).
void MeasurePeak(benchmark::State& state, std::vector<std::string> program) {
    const std::string report = sync_bench::ScratchPath("json-peak-kib");
    std::vector<std::string> args = {"/usr/bin/time", "-f", "%M", "-o", report};
    args.insert(args.end(), program.begin(), program.end());
    long peakKiB = 0;
    for (auto _ : state) {
        // GNU time passes on the exit status of the program it runs, so a failing rewriter throws
        // here and its figure is not used.
        sync_bench::RunProgram(args, ListingFile());
        std::ifstream in(report);
        long kib = 0;
        in >> kib;
        peakKiB = std::max(peakKiB, kib);
    }
    state.counters["peak_MiB"] = static_cast<double>(peakKiB) / 1024.0;
    // Peak bytes per input byte: a peak of 204,800 KiB on a 52,428,800-byte listing gives 4.
    state.counters["peak_per_input"] =
        static_cast<double>(peakKiB) * 1024.0 /
        static_cast<double>(std::filesystem::file_size(ListingFile()));
}

void BM_JsonRewritePeak_Ours(benchmark::State& state) {
    MeasurePeak(state, {RINGFALL_SYNC_PROGRAM, "json"});
}

void BM_JsonRewritePeak_RapidJson(benchmark::State& state) {
    MeasurePeak(state, {JSON_REWRITE_PROGRAM, "rapidjson"});
}

void BM_JsonRewritePeak_Simdjson(benchmark::State& state) {
    MeasurePeak(state, {JSON_REWRITE_PROGRAM, "simdjson"});
}

void BM_JsonRewritePeak_Nlohmann(benchmark::State& state) {
    MeasurePeak(state, {JSON_REWRITE_PROGRAM, "nlohmann"});
}

// The iteration count is fixed because the result is memory, and more runs to steady the time
// would add little.
BENCHMARK(BM_JsonRewritePeak_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_JsonRewritePeak_RapidJson)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);
BENCHMARK(BM_JsonRewritePeak_Simdjson)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_JsonRewritePeak_Nlohmann)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
