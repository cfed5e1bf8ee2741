/*
 * Runs saved inputs through the fuzz targets inside an ordinary gtest run, without a fuzzer. Each
 * test names a folder below FUZZ_CORPUS_DIR and the target for it; Replay lists that folder's
 * files, reads each one whole as bytes and passes it on.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "FuzzTargets.hpp"

namespace {

std::vector<std::filesystem::path> CorpusFiles(const char* name) {
    const std::filesystem::path folder = std::filesystem::path(FUZZ_CORPUS_DIR) / name;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    return files;
}

void Replay(const char* corpus, void (*target)(const std::uint8_t*, std::size_t)) {
    const std::vector<std::filesystem::path> files = CorpusFiles(corpus);
    // An empty folder would otherwise pass without running the target once.
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                      std::istreambuf_iterator<char>());
        SCOPED_TRACE(file.string());
        // An empty file arrives as size 0, possibly with a null pointer, so a target must look at
        // the size before the bytes.
        target(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
}

// The committed corpus runs through the same invariants as the fuzzer; a broken invariant
// aborts the test.
TEST(FuzzCorpus, JsonReaderHoldsItsInvariants) {
    Replay("json", FuzzJson);
}

TEST(FuzzCorpus, TextDecoderHoldsItsInvariants) {
    Replay("text", FuzzText);
}

}  // namespace
