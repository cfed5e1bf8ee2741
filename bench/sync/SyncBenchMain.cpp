/*
 * Runs the registered benchmarks with a reporter that prints the console output, stores times and
 * counters by name, and afterwards derives ratios from them. ReportRuns fills the two maps during
 * the run and PrintRatios reads them, so it has to be called after RunSpecifiedBenchmarks. A
 * benchmark that was filtered out leaves no entry; lines that need it are left out, or show 0 in
 * the heading.
 */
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
            // Without repetitions there are no aggregates, so plain runs are let through; of the
            // aggregates, the mean and the deviations are dropped. With repetitions the plain runs
            // are stored too, but the median is reported after them under the same key and
            // overwrites them.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            // The key leaves out suffixes such as /real_time, so it reads like
            // BM_JsonParse_Ours/1048576 however the benchmark was timed.
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
            // This is the time per iteration in the run's own time unit, so a ratio holds only
            // between benchmarks registered with the same unit.
            _times[name] = run.GetAdjustedRealTime();
            for (const auto& [counter, value] : run.counters) {
                _counters[name + "." + counter] = value;
            }
        }
    }

    void PrintRatios() const {
        std::printf(
            "\nContent hash on %.0f cores, %.0f hashing threads (speed ratios: reference "
            "time / our time)\n",
            Value("BM_ContentHashFunction/1073741824.cores"),
            Value("BM_ContentHashFunction/1073741824.threads"));
        Speed("ringfall-sync hash vs openssl dgst -sha256, 1 GiB", "BM_OpensslDgst/1073741824",
              "BM_ContentHashProgram/1073741824", ">= 3 on 4 or more cores");
        Speed("in-process content hash vs openssl dgst -sha256, 1 GiB", "BM_OpensslDgst/1073741824",
              "BM_ContentHashFunction/1073741824", "");
        Speed("ringfall-sync hash vs openssl dgst -sha256, 256 MiB", "BM_OpensslDgst/268435456",
              "BM_ContentHashProgram/268435456", ">= 0.90");
        // Throughput of checking a 256 MiB cached copy against the hasher's on 1 GiB.
        const double copy = Value("BM_ContentHashFunction/268435456");
        const double large = Value("BM_ContentHashFunction/1073741824");
        // The two times cover different sizes, so a quarter of the 1 GiB time stands for 256 MiB
        // at the same rate: 4 s against 1.25 s gives 1 / 1.25 = 0.800. The test also keeps a
        // missing time, read as 0, out of the division.
        if (copy > 0 && large > 0) {
            std::printf(
                "  check of a cached 256 MiB copy, share of the hasher's throughput on "
                "1 GiB: %.3f (target >= 0.90)\n",
                (large / 4.0) / copy);
        }
        Counter("peak memory of ringfall-sync hash on 1 GiB, MiB",
                "BM_ContentHashProgramPeakMemory.peak_MiB", "< 16");

        std::printf("\nJSON (time ratios: our time / reference time)\n");
        for (const char* size : {"1048576", "52428800"}) {
            // The first digit alone tells the two sizes apart, so a further size in the list needs
            // a label of its own here.
            const std::string mb = size[0] == '1' ? "1 MB" : "50 MB";
            for (const char* reference : {"Simdjson", "RapidJson", "Nlohmann"}) {
                // The conversion to std::string makes this compare characters; two const char*
                // would compare addresses.
                const std::string target = std::string(reference) == "Simdjson" ? "<= 1.5" : "";
                Time("parse, " + mb + ", vs " + reference, "BM_JsonParse_" + std::string(reference),
                     "BM_JsonParse_Ours", size, target);
            }
            for (const char* reference : {"RapidJson", "Simdjson", "Nlohmann"}) {
                const std::string target = std::string(reference) == "RapidJson" ? "<= 1.0" : "";
                Time("read and write back, " + mb + ", vs " + reference,
                     "BM_JsonReadWrite_" + std::string(reference), "BM_JsonReadWrite_Ours", size,
                     target);
            }
        }
        for (const char* program : {"Ours", "RapidJson", "Simdjson", "Nlohmann"}) {
            const std::string name = std::string("BM_JsonRewritePeak_") + program;
            const auto mib = _counters.find(name + ".peak_MiB");
            const auto ratio = _counters.find(name + ".peak_per_input");
            // Both counters go into one line, so a program that lacks either is passed over.
            if (mib == _counters.end() || ratio == _counters.end()) continue;
            std::printf(
                "  peak memory reading and writing back 50 MB, %s: %.1f MiB, %.2f x input%s\n",
                program, mib->second, ratio->second,
                std::string(program) == "Ours" ? " (target <= 2.5)" : "");
        }
    }

  private:
    // Divides the reference's time by ours, so above 1 means ours is faster: 3 s against 1.5 s
    // prints 2.000. Prints nothing unless both have a time.
    void Speed(const char* what, const std::string& reference, const std::string& ours,
               const char* target) const {
        const auto r = _times.find(reference);
        const auto o = _times.find(ours);
        if (r == _times.end() || o == _times.end()) return;
        // The temporary string lives until the printf expression ends, so its c_str() is valid
        // throughout the call.
        std::printf("  %s: %.3f%s\n", what, r->second / o->second,
                    *target ? (std::string(" (target ") + target + ")").c_str() : "");
    }

    // The inverse of Speed: our time over the reference's, so below 1 means ours is faster, and 3
    // ms against 2 ms prints 1.500. The size is appended to both names, so a ratio compares runs
    // with the same argument.
    void Time(const std::string& what, const std::string& reference, const std::string& ours,
              const std::string& size, const std::string& target) const {
        const auto r = _times.find(reference + "/" + size);
        const auto o = _times.find(ours + "/" + size);
        if (r == _times.end() || o == _times.end()) return;
        std::printf("  %s: %.3f%s\n", what.c_str(), o->second / r->second,
                    target.empty() ? "" : (" (target " + target + ")").c_str());
    }

    // A median time or a counter by name, 0 when it did not run.
    double Value(const std::string& name) const {
        if (const auto time = _times.find(name); time != _times.end()) return time->second;
        if (const auto counter = _counters.find(name); counter != _counters.end()) {
            return counter->second;
        }
        return 0;
    }

    void Counter(const char* what, const std::string& name, const char* target) const {
        const auto found = _counters.find(name);
        if (found == _counters.end()) return;
        std::printf("  %s: %.2f (target %s)\n", what, found->second, target);
    }

    // Keyed by function name and arguments, as in BM_OpensslDgst/268435456.
    std::map<std::string, double> _times;
    // Keyed by the same name, a dot and the counter, as in
    // BM_ContentHashProgramPeakMemory.peak_MiB.
    std::map<std::string, double> _counters;
};

}  // namespace

int main(int argc, char** argv) {
    // Repetitions of all benchmarks run in random order, so that a busy machine weighs on ours
    // and on the references alike. A flag on the command line comes later and wins.
    std::vector<char*> args(argv, argv + argc);
    // A writable array, because the argument list holds char* and not const char*.
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    // Initialize takes out the flags it knows and lowers count, so anything left after the program
    // name is unrecognised and ends the program with 1.
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
