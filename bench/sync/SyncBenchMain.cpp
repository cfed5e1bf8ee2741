#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Shows the usual console report and keeps the medians (and counters) to print the ratios
// that the sync client's targets are stated in.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& reports) override {
        ConsoleReporter::ReportRuns(reports);
        for (const Run& run : reports) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            const std::string& name = run.run_name.function_name;
            _times[name] = run.GetAdjustedRealTime();
            for (const auto& [counter, value] : run.counters) {
                _counters[name + "." + counter] = value;
            }
        }
    }

    void PrintRatios() const {
        std::printf("\nTargets (speed ratios are reference time / our time)\n");
        Ratio("ringfall-sync hash vs openssl dgst -sha256, 256 MiB", "BM_OpensslDgst",
              "BM_ContentHashProgram", ">= 0.90");
        Ratio("in-process content hash vs openssl dgst -sha256, 256 MiB", "BM_OpensslDgst",
              "BM_ContentHashFunction", ">= 0.90");
        Ratio("untyped read vs nlohmann::json::parse, 2,000-entry listing",
              "BM_ReadListingNlohmann", "BM_ReadListingUntyped", "> 1");
        const auto peak = _counters.find("BM_ContentHashProgramPeakMemory.peak_MiB");
        if (peak != _counters.end()) {
            std::printf("  peak memory of ringfall-sync hash on 1 GiB: %.2f MiB (target < 16)\n",
                        peak->second);
        }
    }

  private:
    void Ratio(const char* what, const char* reference, const char* ours,
               const char* target) const {
        const auto r = _times.find(reference);
        const auto o = _times.find(ours);
        if (r == _times.end() || o == _times.end()) return;
        std::printf("  %s: %.3f (target %s)\n", what, r->second / o->second, target);
    }

    std::map<std::string, double> _times;
    std::map<std::string, double> _counters;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
