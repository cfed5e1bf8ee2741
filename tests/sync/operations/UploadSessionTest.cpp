/*
 * Uploads local files in sessions, chunk by chunk, to a store that refuses more than kLimit bytes
 * in one call. The fixture's Upload goes to UploadFileInSession directly with chosen settings and
 * runs frames until the result arrives. Faults set on the store then break single appends or all
 * of them. The store's count of served requests shows how many chunks were sent or repeated, and
 * the file on its disk shows whether the content came through whole.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "OperationsSupport.hpp"
#include "sync/operations/UploadSession.hpp"

namespace {

using DBXSync::Model::DBXErrorType;
using DBXSync::Model::DBXFile;
using DBXSync::Operations::UploadSessionSettings;
using synctest::Delivered;
using synctest::Handover;
using synctest::Into;

// The store takes at most this much in one call; the client's chunks are smaller.
constexpr std::size_t kLimit = 1024 * 1024;
// A quarter of kLimit, so a file of a few chunks stays small while each append is well within what
// the store takes.
constexpr std::size_t kChunk = 256 * 1024;

// The content depends on the size alone, so a test can compare without keeping a second copy. The
// shift by 9 changes the pattern every 512 bytes: byte 0 is 0, byte 512 is 1.
std::string Bytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131) ^ (i >> 9));
    return bytes;
}

// The stream-buffer iterators copy raw bytes, where formatted reading would skip white space. A
// file that cannot be opened gives an empty string.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class UploadSession : public testing::Test, public synctest::OperationsFixture {
  protected:
    UploadSession() : OperationsFixture({"--upload-limit", std::to_string(kLimit)}) {}

    std::filesystem::path LocalFile(const std::string& bytes) {
        // The counter gives each call a name of its own, starting with local-1.bin, so one test
        // can hold several files.
        const auto file = local.path() / ("local-" + std::to_string(++files) + ".bin");
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

    const DBXSync::DropboxRequestResult<std::shared_ptr<DBXFile>>& Upload(
        const std::string& remote, const std::filesystem::path& file,
        UploadSessionSettings settings, DBXSync::ProgressCallback onProgress = {}) {
        // Capturing by reference is enough, since Perform calls this lambda before it returns.
        return Perform<std::shared_ptr<DBXFile>>([&](auto& handover) {
            DBXSync::Operations::UploadFileInSession(client.sync->Requests(), remote, file,
                                                     settings, Into(handover), onProgress);
        });
    }

    // Sets the chunk size alone; the other settings, such as maxAttempts, keep their defaults.
    static UploadSessionSettings Chunks(std::size_t bytes) {
        UploadSessionSettings settings;
        settings.chunkBytes = bytes;
        return settings;
    }

    platform::TemporaryFolder local;
    int files = 0;
};

TEST_F(UploadSession, AFileJustOverTheLimitOfOneCallGoesInASession) {
    const std::string bytes = Bytes(kLimit + 1);
    const auto file = LocalFile(bytes);
    // The ordinary upload sends the file in one call, and 1048577 bytes is one more than the store
    // takes. This shows that the session below is really needed.
    const auto& single = Perform<std::shared_ptr<DBXFile>>(
        [&](auto& handover) { client.sync->UploadFile("/Over.bin", file, Into(handover)); });
    ASSERT_TRUE(single.error);
    EXPECT_EQ(single.error->ErrorType(), DBXErrorType::DropboxAPIError);
    EXPECT_TRUE(single.error->ErrorDescription().starts_with("payload_too_large/"))
        << single.error->ErrorDescription();

    std::vector<double> fractions;
    const auto& stored = Upload("/Over.bin", file, Chunks(kLimit),
                                [&](double fraction) { fractions.push_back(fraction); });
    ASSERT_FALSE(stored.error) << stored.error->ErrorDescription();
    EXPECT_EQ(stored.data->path, "/over.bin");
    EXPECT_EQ(stored.data->filesize, static_cast<std::int64_t>(bytes.size()));
    EXPECT_EQ(ReadFile(client.store.Root() / "Over.bin"), bytes);
    // The whole limit, then the one byte more.
    EXPECT_EQ(client.Served("/2/files/upload_session/start"), 1);
    EXPECT_EQ(client.Served("/2/files/upload_session/append_v2"), 2);
    EXPECT_EQ(client.Served("/2/files/upload_session/finish"), 1);
    ASSERT_FALSE(fractions.empty());
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    EXPECT_DOUBLE_EQ(fractions.back(), 1.0);
    // The last fraction but one stays at 0.99 or less, so 1.0 stands for the finished file and not
    // merely for the last bytes sent.
    EXPECT_LE(fractions[fractions.size() - 2], 0.99);
}

TEST_F(UploadSession, AnAppendWhoseAnswerWasLostGoesOnFromTheOffsetTheStoreReports) {
    // 1179648 bytes: four full chunks and a half one, so five appends if nothing goes wrong.
    const std::string bytes = Bytes(4 * kChunk + kChunk / 2);
    // The third append is taken, but its answer never comes.
    client.AddFault("dropafter:/2/files/upload_session/append_v2:1:2");
    const auto& stored = Upload("/lost.bin", LocalFile(bytes), Chunks(kChunk));
    ASSERT_FALSE(stored.error) << stored.error->ErrorDescription();
    EXPECT_EQ(ReadFile(client.store.Root() / "lost.bin"), bytes);
    // Five chunks and the one sent again, which the store refused with the offset reached.
    EXPECT_EQ(client.Served("/2/files/upload_session/append_v2"), 6);
}

TEST_F(UploadSession, AnAppendWhoseConnectionDroppedIsSentAgain) {
    const std::string bytes = Bytes(3 * kChunk);
    client.AddFault("drop:/2/files/upload_session/append_v2:1:1");
    const auto& stored = Upload("/dropped.bin", LocalFile(bytes), Chunks(kChunk));
    ASSERT_FALSE(stored.error) << stored.error->ErrorDescription();
    EXPECT_EQ(ReadFile(client.store.Root() / "dropped.bin"), bytes);
    // Three chunks and one repeat. The dropped request counts as served too.
    EXPECT_EQ(client.Served("/2/files/upload_session/append_v2"), 4);
}

TEST_F(UploadSession, FailuresThatLastOrThatNoRetryMendEndTheUpload) {
    const auto file = LocalFile(Bytes(2 * kChunk));
    UploadSessionSettings settings = Chunks(kChunk);
    // Two attempts let the lasting fault below end the upload quickly.
    settings.maxAttempts = 2;
    client.AddFault("drop:/2/files/upload_session/append_v2:*");
    const auto& dropping = Upload("/never.bin", file, settings);
    ASSERT_TRUE(dropping.error);
    EXPECT_TRUE(dropping.error->TransportFailure());
    EXPECT_GE(client.Served("/2/files/upload_session/append_v2"), 2);
    // The rule with the star goes on dropping appends until it is cleared, and would spoil the
    // uploads that follow.
    client.ClearFaults();

    // A chunk larger than the store takes is refused as it is, not sent again.
    const long before = client.Served("/2/files/upload_session/append_v2");
    const auto& oversize = Upload("/never.bin", LocalFile(Bytes(kLimit + 1)), Chunks(kLimit + 1));
    ASSERT_TRUE(oversize.error);
    EXPECT_TRUE(oversize.error->ErrorDescription().starts_with("payload_too_large/"));
    // The count runs on over the store's whole life, so only the difference from before tells what
    // this upload sent: one append, with no retry.
    EXPECT_EQ(client.Served("/2/files/upload_session/append_v2"), before + 1);

    // Made as Folder and uploaded to as /folder: the conflict is found regardless of case.
    std::filesystem::create_directory(client.store.Root() / "Folder");
    const auto& ontoFolder = Upload("/folder", file, Chunks(kChunk));
    ASSERT_TRUE(ontoFolder.error);
    EXPECT_EQ(ontoFolder.error->ErrorType(), DBXErrorType::DropboxAPIError);
    EXPECT_TRUE(ontoFolder.error->ErrorDescription().starts_with("path/conflict/folder/"))
        << ontoFolder.error->ErrorDescription();
    // Neither failed upload to /never.bin left a file behind, not even a partial one.
    EXPECT_FALSE(std::filesystem::exists(client.store.Root() / "never.bin"));

    // Perform is not used here, since it would run frames and hide whether the result came within
    // the call.
    Handover<Delivered<std::shared_ptr<DBXFile>>> missing;
    DBXSync::Operations::UploadFileInSession(client.sync->Requests(), "/x.bin",
                                             local.path() / "none.bin", settings, Into(missing));
    ASSERT_TRUE(missing.Arrived());  // before the call returned, without a request
    EXPECT_EQ(missing.Wait().result.error->ErrorType(), DBXErrorType::LocalPathNotFound);
}

}  // namespace
