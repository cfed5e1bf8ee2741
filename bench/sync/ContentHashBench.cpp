#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <thread>

#include "BenchSupport.hpp"
#include "sync/util/DropboxSyncUtils.hpp"
#include "sync/util/ParallelContentHash.hpp"

namespace {

constexpr std::int64_t MIB = 1024 * 1024;
constexpr std::int64_t CACHED_COPY_SIZE = 256 * MIB;
constexpr std::int64_t LARGE_SIZE = 1024 * MIB;
constexpr int REPETITIONS = 5;

// The files are written before their first run, which leaves them in the page cache, so every
// run reads them from memory. Times are wall-clock: the hash runs on several threads and two
// of the benchmarks run other programs.

std::uint64_t Size(const benchmark::State& state) {
    return static_cast<std::uint64_t>(state.range(0));
}

void CountBytes(benchmark::State& state) {
    state.SetBytesProcessed(state.iterations() * state.range(0));
    state.counters["cores"] = std::thread::hardware_concurrency();
    state.counters["threads"] = ContentHashThreads();
}

// What checking a cached copy costs: its content hash, from opening the file to the text.
void BM_ContentHashFunction(benchmark::State& state) {
    const auto& file = sync_bench::DataFile(Size(state));
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            DBXSync::Utils::DropboxSyncUtils::GetDropboxContentHashForFile(file));
    }
    CountBytes(state);
}

void BM_ContentHashProgram(benchmark::State& state) {
    const auto& file = sync_bench::DataFile(Size(state));
    for (auto _ : state) sync_bench::RunProgram({RINGFALL_SYNC_PROGRAM, "hash", file.string()});
    CountBytes(state);
}

void BM_OpensslDgst(benchmark::State& state) {
    const auto& file = sync_bench::DataFile(Size(state));
    for (auto _ : state) sync_bench::RunProgram({"openssl", "dgst", "-sha256", file.string()});
    CountBytes(state);
}

// The peak resident memory of `ringfall-sync hash` on a 1 GiB file, as the kernel counts it.
// GNU time reads it: a program started straight from this process would be charged this
// process's own peak too, since the kernel carries it over into the child until exec.
void BM_ContentHashProgramPeakMemory(benchmark::State& state) {
    const auto& file = sync_bench::DataFile(LARGE_SIZE);
    const std::string report = sync_bench::ScratchPath("peak-kib");
    long peakKiB = 0;
    for (auto _ : state) {
        sync_bench::RunProgram({"/usr/bin/time", "-f", "%M", "-o", report, RINGFALL_SYNC_PROGRAM,
                                "hash", file.string()});
        std::ifstream in(report);
        long kib = 0;
        in >> kib;
        peakKiB = std::max(peakKiB, kib);
    }
    state.counters["peak_MiB"] = static_cast<double>(peakKiB) / 1024.0;
    state.counters["threads"] = ContentHashThreads();
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(CACHED_COPY_SIZE)
        ->Arg(LARGE_SIZE)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(REPETITIONS)
        ->ReportAggregatesOnly();
}

BENCHMARK(BM_ContentHashFunction)->Apply(Sizes);
BENCHMARK(BM_ContentHashProgram)->Apply(Sizes);
BENCHMARK(BM_OpensslDgst)->Apply(Sizes);
BENCHMARK(BM_ContentHashProgramPeakMemory)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

}  // namespace
