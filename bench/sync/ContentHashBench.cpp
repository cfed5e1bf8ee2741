#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "BenchSupport.hpp"
#include "sync/util/DropboxSyncUtils.hpp"

namespace {

constexpr std::uint64_t MIB = 1024 * 1024;
constexpr std::uint64_t HASHED_SIZE = 256 * MIB;
constexpr std::uint64_t LARGE_SIZE = 1024 * MIB;
constexpr int REPETITIONS = 5;

// The three throughput runs hash the same 256 MiB file, which its writing leaves in the page
// cache; all three read it from memory. Times are wall-clock: two of them run other programs.

void BM_ContentHashFunction(benchmark::State& state) {
    const auto& file = sync_bench::DataFile(HASHED_SIZE);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            DBXSync::Utils::DropboxSyncUtils::GetDropboxContentHashForFile(file));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * HASHED_SIZE));
}

void BM_ContentHashProgram(benchmark::State& state) {
    const auto& file = sync_bench::DataFile(HASHED_SIZE);
    for (auto _ : state) sync_bench::RunProgram({RINGFALL_SYNC_PROGRAM, "hash", file.string()});
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * HASHED_SIZE));
}

void BM_OpensslDgst(benchmark::State& state) {
    const auto& file = sync_bench::DataFile(HASHED_SIZE);
    for (auto _ : state) sync_bench::RunProgram({"openssl", "dgst", "-sha256", file.string()});
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * HASHED_SIZE));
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
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * LARGE_SIZE));
}

BENCHMARK(BM_ContentHashFunction)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(REPETITIONS)
    ->ReportAggregatesOnly();
BENCHMARK(BM_ContentHashProgram)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(REPETITIONS)
    ->ReportAggregatesOnly();
BENCHMARK(BM_OpensslDgst)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(REPETITIONS)
    ->ReportAggregatesOnly();
BENCHMARK(BM_ContentHashProgramPeakMemory)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

}  // namespace
