/*
 * Compares the speed of four JSON libraries on the same listing text, first parsing alone and then
 * parsing plus writing back. Each benchmark fetches its text before the timed loop, hands each
 * result to DoNotOptimize so that the work can't be dropped, and finishes with CountBytes, which
 * turns the time into throughput. Sizes gives them all the same input sizes and repetitions, which
 * keeps the rows comparable.
 */
#include <benchmark/benchmark.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <simdjson.h>
#include <nlohmann/json.hpp>
#include <string>

#include "Listing.hpp"
#include "sync/json/Json.hpp"

namespace {

constexpr int REPETITIONS = 5;
// Sizes asked of the listing, in bytes: 1 MiB and 50 MiB (52,428,800).
constexpr std::int64_t SMALL = 1 << 20;
constexpr std::int64_t LARGE = 50 << 20;

// Every library in its usual form: ours and nlohmann build their values from the text;
// RapidJSON builds its document in its pool; simdjson reuses one parser and its padded copy of
// the text (made outside the timing, in its favour). "Read and write" writes compact text back.

const std::string& Listing(const benchmark::State& state) {
    return sync_bench::CachedListing(static_cast<std::size_t>(state.range(0)));
}

// Must run after the timed loop, because iterations() counts finished iterations. It uses the
// text's real length, so the throughput holds even if that differs from the size asked for.
void CountBytes(benchmark::State& state) {
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Listing(state).size()));
}

void BM_JsonParse_Ours(benchmark::State& state) {
    const std::string& text = Listing(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(DBXSync::JSON::FromJson<DBXSync::JsonValue>(text));
    CountBytes(state);
}

// Same text and call as BM_JsonParse_Ours with another target type, so the gap between the two is
// the cost of that type.
void BM_JsonParse_OursAsJsonObject(benchmark::State& state) {
    const std::string& text = Listing(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(DBXSync::JSON::FromJson<DBXSync::JsonObject>(text));
    CountBytes(state);
}

void BM_JsonParse_RapidJson(benchmark::State& state) {
    const std::string& text = Listing(state);
    for (auto _ : state) {
        // Made anew in each iteration, so allocating and freeing its pool is part of the time.
        rapidjson::Document document;
        document.Parse(text.data(), text.size());
        // Marks the run as an error, so that a parse that stopped early isn't reported as a fast
        // one.
        if (document.HasParseError()) state.SkipWithError("RapidJSON cannot read the listing");
        benchmark::DoNotOptimize(document);
    }
    CountBytes(state);
}

void BM_JsonParse_Simdjson(benchmark::State& state) {
    // simdjson may read a little past the end of its input, so the text needs spare bytes behind
    // it.
    const simdjson::padded_string text(Listing(state));
    simdjson::dom::parser parser;
    for (auto _ : state) {
        // Only a view into the parser's buffers, valid until that parser's next parse.
        simdjson::dom::element document;
        if (parser.parse(text).get(document))
            state.SkipWithError("simdjson cannot read the listing");
        benchmark::DoNotOptimize(document);
    }
    CountBytes(state);
}

void BM_JsonParse_Nlohmann(benchmark::State& state) {
    const std::string& text = Listing(state);
    // Needs no error check: parse throws on malformed text.
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
    CountBytes(state);
}

void BM_JsonReadWrite_Ours(benchmark::State& state) {
    const std::string& text = Listing(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            DBXSync::JSON::ToJson(DBXSync::JSON::FromJson<DBXSync::JsonValue>(text)));
    }
    CountBytes(state);
}

void BM_JsonReadWrite_RapidJson(benchmark::State& state) {
    const std::string& text = Listing(state);
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse(text.data(), text.size());
        rapidjson::StringBuffer out;
        rapidjson::Writer<rapidjson::StringBuffer> writer(out);
        // Walks the document and sends each value to the writer, which appends to out.
        document.Accept(writer);
        benchmark::DoNotOptimize(out.GetString());
    }
    CountBytes(state);
}

void BM_JsonReadWrite_Simdjson(benchmark::State& state) {
    const simdjson::padded_string text(Listing(state));
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element document;
        if (parser.parse(text).get(document))
            state.SkipWithError("simdjson cannot read the listing");
        benchmark::DoNotOptimize(simdjson::minify(document));
    }
    CountBytes(state);
}

void BM_JsonReadWrite_Nlohmann(benchmark::State& state) {
    const std::string& text = Listing(state);
    // dump() without an indent writes compact text, as the other read-and-write benchmarks do.
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text).dump());
    CountBytes(state);
}

// Nine benchmarks at two sizes, five repetitions each; only the aggregates such as mean and median
// are printed.
void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(SMALL)
        ->Arg(LARGE)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(REPETITIONS)
        ->ReportAggregatesOnly();
}

BENCHMARK(BM_JsonParse_Ours)->Apply(Sizes);
BENCHMARK(BM_JsonParse_OursAsJsonObject)->Apply(Sizes);
BENCHMARK(BM_JsonParse_RapidJson)->Apply(Sizes);
BENCHMARK(BM_JsonParse_Simdjson)->Apply(Sizes);
BENCHMARK(BM_JsonParse_Nlohmann)->Apply(Sizes);
BENCHMARK(BM_JsonReadWrite_Ours)->Apply(Sizes);
BENCHMARK(BM_JsonReadWrite_RapidJson)->Apply(Sizes);
BENCHMARK(BM_JsonReadWrite_Simdjson)->Apply(Sizes);
BENCHMARK(BM_JsonReadWrite_Nlohmann)->Apply(Sizes);

}  // namespace
