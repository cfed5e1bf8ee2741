/*
 * Copies files of several sizes to a file and to a stream and compares every byte with the source.
 * The contents come from a generator seeded with the size, and the target folder is counted after
 * each copy to catch leftovers. A missing source must throw.
 */
#include "app/ringfall-sync/FileOutput.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "tests/platform/net/StoreTestSupport.hpp"

namespace {

namespace fs = std::filesystem;

std::string Content(std::size_t size) {
    std::string bytes(size, '\0');
    // Seeding with the size makes the bytes the same on every run, so a failure can be repeated.
    std::mt19937 random(static_cast<unsigned>(size));
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Sizes on both sides of the one where the copy is split into ranges, over an older file; the
// copy is whole and nothing else is left in the folder.
TEST(FileOutput, ACopyIsWholeWhateverItsSizeAndLeavesNothingBeside) {
    const platform::TemporaryFolder folder;
    const fs::path target = folder.path() / "out" / "copy.bin";
    fs::create_directories(target.parent_path());
    std::ofstream(target) << "an older, longer file than some of the copies";
    // The large sizes are 33554431 bytes, one below 32 MiB, and 34603015 bytes. The first copy is
    // empty, so any remainder of the older text would show at once.
    for (const std::size_t size : {std::size_t{0}, std::size_t{5}, (std::size_t{32} << 20) - 1,
                                   (std::size_t{33} << 20) + 7}) {
        SCOPED_TRACE(size);
        const std::string content = Content(size);
        std::ofstream(folder.path() / "source.bin", std::ios::binary) << content;
        ringfall_sync::CopyFileAtomically(folder.path() / "source.bin", target);
        EXPECT_EQ(Read(target), content);
        std::ostringstream streamed;
        ringfall_sync::CopyToStream(folder.path() / "source.bin", streamed);
        EXPECT_EQ(streamed.str(), content);
        // Only the target itself may be there; a temporary file left behind would make this 2.
        EXPECT_EQ(std::distance(fs::directory_iterator(target.parent_path()), fs::directory_iterator()), 1);
    }
    EXPECT_THROW(ringfall_sync::CopyFileAtomically(folder.path() / "missing", target),
                 std::system_error);
}

}  // namespace
