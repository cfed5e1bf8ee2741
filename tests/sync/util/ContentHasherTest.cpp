#include <fcntl.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "sync/util/BackgroundContentHasher.hpp"
#include "sync/util/DropboxContentHasher.hpp"
#include "sync/util/DropboxSyncUtils.hpp"
#include "sync/util/ParallelContentHash.hpp"

namespace {

using DBXSync::Utils::DropboxSyncUtils;

// 4 MiB, that is 4 * 1024 * 1024 bytes.
constexpr std::size_t BLOCK = 4194304;
constexpr const char* EMPTY_HASH =
    "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

// The size is also the seed, so a given length yields the same bytes on every run and a failure
// can be repeated.
std::vector<std::uint8_t> Bytes(std::size_t size) {
    std::vector<std::uint8_t> data(size);
    std::mt19937 random(static_cast<unsigned>(size));
    for (auto& byte : data) byte = static_cast<std::uint8_t>(random());
    return data;
}

// The published algorithm written out with one-shot SHA-256 calls: digest each block, then
// digest the concatenated digests. Also reports the number of blocks.
std::string IndependentHash(const std::vector<std::uint8_t>& data, std::size_t& blocks) {
    std::vector<std::uint8_t> digests;
    blocks = 0;
    // Empty data skips the loop: the block count stays 0 and the final digest is taken over
    // nothing, which gives EMPTY_HASH.
    for (std::size_t at = 0; at < data.size(); at += BLOCK) {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        // The last block may be short: BLOCK + 1 bytes are split into 4194304 and 1.
        const std::size_t size = std::min(BLOCK, data.size() - at);
        EVP_Digest(data.data() + at, size, digest, &length, EVP_sha256(), nullptr);
        // Appends the raw digest, 32 bytes per block, not its hex text.
        digests.insert(digests.end(), digest, digest + length);
        ++blocks;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(digests.data(), digests.size(), digest, &length, EVP_sha256(), nullptr);
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += "0123456789abcdef"[digest[i] >> 4];
        hex += "0123456789abcdef"[digest[i] & 0xF];
    }
    return hex;
}

std::string HashInOneGo(const std::vector<std::uint8_t>& data) {
    DropboxContentHasher hasher;
    hasher.HashCore(data);
    return DropboxContentHasher::ToHex(hasher.HashFinal());
}

class TempFile {
  public:
    // The name is made of the process id and the data size, so two files of equal size in one
    // process would share a path. Their lifetimes must not overlap.
    explicit TempFile(const std::vector<std::uint8_t>& data)
        : _path(
              std::filesystem::temp_directory_path() /
              ("ringfall-hash-" + std::to_string(::getpid()) + "-" + std::to_string(data.size()))) {
        std::ofstream(_path, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()),
                   static_cast<std::streamsize>(data.size()));
    }
    ~TempFile() { std::filesystem::remove(_path); }
    const std::filesystem::path& Path() const { return _path; }

  private:
    std::filesystem::path _path;
};

TEST(ContentHash, EmptyDataIsTheSha256OfNothing) {
    EXPECT_EQ(HashInOneGo({}), EMPTY_HASH);
    const TempFile empty({});
    EXPECT_EQ(DropboxSyncUtils::GetDropboxContentHashForFile(empty.Path()), EMPTY_HASH);
}

TEST(ContentHash, AgreesWithTheAlgorithmWrittenOutAroundTheBlockEdge) {
    struct Case {
        std::size_t size;
        std::size_t blocks;
    };
    // Exactly BLOCK bytes make one block, with no empty second one; one byte more makes two, and 2
    // * BLOCK + 7 makes three.
    for (const Case& c : {Case{1, 1}, Case{BLOCK - 1, 1}, Case{BLOCK, 1}, Case{BLOCK + 1, 2},
                          Case{2 * BLOCK + 7, 3}}) {
        const std::vector<std::uint8_t> data = Bytes(c.size);
        std::size_t blocks = 0;
        const std::string expected = IndependentHash(data, blocks);
        // Checks the yardstick itself, so that a wrong split there is not mistaken for a fault in
        // the hasher.
        EXPECT_EQ(blocks, c.blocks);
        EXPECT_EQ(HashInOneGo(data), expected) << c.size;
        const TempFile file(data);
        EXPECT_EQ(DropboxSyncUtils::GetDropboxContentHashForFile(file.Path()), expected) << c.size;
    }
}

TEST(ContentHash, PiecesOfAnySizeGiveTheSameHash) {
    const std::vector<std::uint8_t> data = Bytes(BLOCK + 5000);
    const std::string whole = HashInOneGo(data);
    DropboxContentHasher hasher;
    const std::span<const std::uint8_t> all(data);
    std::size_t at = 0;
    // The first three pieces add up to 1 + 1023 + (BLOCK - 1024) = BLOCK and end exactly on the
    // edge. The next single byte opens the second block, and 4999 more complete the 5000 bytes
    // after it.
    for (std::size_t piece :
         {std::size_t{1}, std::size_t{1023}, BLOCK - 1024, std::size_t{1}, std::size_t{4999}}) {
        hasher.HashCore(all.subspan(at, piece));
        at += piece;
    }
    ASSERT_EQ(at, data.size());
    EXPECT_EQ(DropboxContentHasher::ToHex(hasher.HashFinal()), whole);
    // The hasher starts over after its result, and Initialize drops what was fed.
    hasher.HashCore(data);
    EXPECT_EQ(DropboxContentHasher::ToHex(hasher.HashFinal()), whole);
    // These ten bytes must leave no trace: after Initialize the result is that of empty data.
    hasher.HashCore(all.first(10));
    hasher.Initialize();
    EXPECT_EQ(DropboxContentHasher::ToHex(hasher.HashFinal()), EMPTY_HASH);
}

// Pieces handed to the background hasher, many more than may wait, and a last piece of any
// size (none among them), give the hash of the whole.
TEST(ContentHash, TheBackgroundHasherGivesTheHashOfTheWhole) {
    const std::vector<std::uint8_t> data = Bytes(2 * BLOCK + 5000);
    const std::string whole = HashInOneGo(data);
    for (const std::size_t piece : {std::size_t{1} << 20, std::size_t{1000}, BLOCK + 1}) {
        DBXSync::Utils::BackgroundContentHasher hasher;
        std::size_t at = 0;
        for (; at + piece < data.size(); at += piece) {
            hasher.Add({data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + piece)});
        }
        EXPECT_EQ(hasher.Finish(std::span(data).subspan(at)), whole) << piece;
    }
    DBXSync::Utils::BackgroundContentHasher nothing;
    EXPECT_EQ(nothing.Finish({}), EMPTY_HASH);
}

TEST(ContentHash, ContinuesFromHashersItIsGiven) {
    const std::vector<std::uint8_t> data = Bytes(300);
    platform::Sha256 block;
    block.Update(std::span(data).first(100));
    // The block hasher has already taken 100 bytes, and the last argument says so, so that the
    // block edge is still found in the right place. Only the remaining 200 bytes are fed below.
    DropboxContentHasher hasher(platform::Sha256(), std::move(block), 100);
    hasher.HashCore(std::span(data).subspan(100));
    EXPECT_EQ(DropboxContentHasher::ToHex(hasher.HashFinal()), HashInOneGo(data));
}

TEST(ContentHash, HexIsLowerCaseHighNibbleFirst) {
    // 0x00 and 0x0F show that leading zeros are kept, and 0xA5 must come out as "a5", not "5a".
    const std::uint8_t bytes[] = {0x00, 0x0F, 0xA5, 0xFF};
    EXPECT_EQ(DropboxContentHasher::ToHex(bytes), "000fa5ff");
    EXPECT_EQ(DropboxContentHasher::HASH_SIZE_BITS, 256);
}

// Owns the descriptor and closes it at the end of the scope. It must not be copied, or the same
// number would be closed twice.
class Descriptor {
  public:
    explicit Descriptor(int fd) : _fd(fd) {}
    ~Descriptor() { ::close(_fd); }
    int Get() const { return _fd; }

  private:
    int _fd;
};

// Around each block edge, and with more blocks than digests may wait, every pool size gives
// the serial hasher's result.
TEST(ParallelContentHash, GivesTheSerialResultForEveryLength) {
    // The longest case, 5 * BLOCK + 3, comes to six blocks, more than any of the pool sizes tried.
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{1}, BLOCK - 1, BLOCK, BLOCK + 1, 2 * BLOCK, 5 * BLOCK + 3}) {
        const std::vector<std::uint8_t> data = Bytes(size);
        const std::string serial = HashInOneGo(data);
        const TempFile file(data);
        for (const unsigned threads : {1u, 2u, 3u}) {
            // Opened anew for each pool size, so that no file position carries over from the run
            // before.
            const Descriptor fd(::open(file.Path().c_str(), O_RDONLY));
            ASSERT_GE(fd.Get(), 0);
            EXPECT_EQ(DropboxContentHasher::ToHex(ParallelContentHash(fd.Get(), threads)), serial)
                << size << " bytes on " << threads << " threads";
        }
        EXPECT_EQ(DropboxSyncUtils::GetDropboxContentHashForFile(file.Path()), serial) << size;
    }
}

TEST(ParallelContentHash, AFailedReadFailsToTheCaller) {
    // A directory can be opened for reading, but reading bytes from it fails. The error thus
    // arises inside the hashing and not at the open, and it has to reach the calling thread.
    const Descriptor folder(::open(std::filesystem::temp_directory_path().c_str(), O_RDONLY));
    ASSERT_GE(folder.Get(), 0);
    EXPECT_THROW(ParallelContentHash(folder.Get(), 2), std::runtime_error);
}

// Exit codes of the child below besides 0, the right hash.
constexpr int WRONG_HASH = 1;
constexpr int THREW = 2;
constexpr int CANNOT_LIMIT = 3;

// Run in a child process: allowed only a few tasks, the system refuses threads part-way.
// The limit counts the tasks of a user, and root is exempt from it: as root the child takes a
// user id of its own, else a user namespace of its own; either way only its own tasks count.
int HashWithThreadsRefused(int fd, const std::string& expected) {
    constexpr uid_t LONE_ID = 2147483646;
    const bool alone = ::geteuid() == 0 ? ::setgid(LONE_ID) == 0 && ::setuid(LONE_ID) == 0
                                        : ::unshare(CLONE_NEWUSER) == 0;
    const rlimit few{2, 2};
    if (!alone || ::setrlimit(RLIMIT_NPROC, &few) != 0) return CANNOT_LIMIT;
    // The limit must bite after at least one thread, or there is nothing to show.
    std::vector<std::thread> probes;
    try {
        while (probes.size() < 8) probes.emplace_back([] {});
    } catch (const std::system_error&) {
    }
    const std::size_t started = probes.size();
    for (std::thread& probe : probes) probe.join();
    if (started == 0 || started == 8) return CANNOT_LIMIT;
    try {
        return DropboxContentHasher::ToHex(ParallelContentHash(fd, 8)) == expected ? 0 : WRONG_HASH;
    } catch (...) {
        return THREW;
    }
}

// Threads the system will not start are done without: the threads that run hash the file,
// where those already running would otherwise be destroyed unjoined and end the process.
TEST(ParallelContentHash, ThreadsThatCannotStartAreDoneWithout) {
    const std::vector<std::uint8_t> data = Bytes(5 * BLOCK + 3);
    const TempFile file(data);
    const Descriptor fd(::open(file.Path().c_str(), O_RDONLY));
    ASSERT_GE(fd.Get(), 0);
    const std::string expected = HashInOneGo(data);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit: the child's leak check at exit would need a thread of its own.
    if (child == 0) ::_exit(HashWithThreadsRefused(fd.Get(), expected));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == CANNOT_LIMIT) {
        GTEST_SKIP() << "this system does not let a process limit its threads part-way";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ContentHash, AMissingFileFailsToTheCaller) {
    EXPECT_THROW(DropboxSyncUtils::GetDropboxContentHashForFile("/nonexistent/ringfall"),
                 std::runtime_error);
    // Unlike the missing file above, this path exists, but it is a directory and has no content to
    // hash.
    EXPECT_THROW(
        DropboxSyncUtils::GetDropboxContentHashForFile(std::filesystem::temp_directory_path()),
        std::runtime_error);
}

}  // namespace
