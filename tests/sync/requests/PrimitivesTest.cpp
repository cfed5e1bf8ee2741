/*
 * Sends real requests to a test store and checks the successful outcomes of the API call, the
 * download and the upload, including names outside ASCII and the progress reports. Most results
 * come through Call and its hand-over; the progress test calls the primitives directly, because
 * Call passes no progress callback.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "PrimitiveCalls.hpp"
#include "sync/json/Json.hpp"

namespace {

using synctest::Call;
using synctest::Primitive;
using synctest::SyncClient;

TEST(Primitives, EachDeliversItsAnswerOnce) {
    SyncClient client;
    client.WriteRemoteFile("/Docs/Report.txt", "report body");

    // The lower-case path must find the file that was written as "/Docs/Report.txt". None of the
    // three calls waits for the one before it, so they may overlap.
    const auto metadata = Call(*client.sync, Primitive::ApiCall, "/docs/report.txt");
    const auto download = Call(*client.sync, Primitive::Download, "/Docs/Report.txt");
    const auto upload = Call(*client.sync, Primitive::Upload, "/Docs/New.bin", "new bytes");

    // Asserted first, because the text and the metadata are filled only on success.
    ASSERT_FALSE(metadata.Wait().error);
    const auto answer = DBXSync::JSON::FromJson<DBXSync::JsonObject>(metadata.Wait().text);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Find("path_lower")->Get<std::string>(), "/docs/report.txt");

    ASSERT_FALSE(download.Wait().error);
    EXPECT_EQ(download.Wait().text, "report body");
    // "report body" is 11 bytes long, and "new bytes" further down is 9.
    EXPECT_EQ(download.Wait().metadata->filesize, 11);
    EXPECT_EQ(download.Wait().metadata->path, "/docs/report.txt");

    ASSERT_FALSE(upload.Wait().error);
    EXPECT_EQ(upload.Wait().text, "/docs/new.bin");
    EXPECT_EQ(upload.Wait().metadata->filesize, 9);

    // A second report would leave the value as it was and show only in this count.
    for (const auto* handover : {&metadata, &download, &upload}) EXPECT_EQ(handover->Calls(), 1);
}

// The argument header is sent header-safe: a name outside ASCII reaches the store intact.
TEST(Primitives, ANonAsciiNameTravelsInTheArgumentHeader) {
    SyncClient client;
    const std::string path = "/Grüße/naïve 😀.txt";
    const auto upload = Call(*client.sync, Primitive::Upload, path, "unicode content");
    ASSERT_FALSE(upload.Wait().error) << upload.Wait().error->ErrorDescription();
    EXPECT_EQ(upload.Wait().metadata->name, "naïve 😀.txt");
    // Looks at the store's folder directly, so a name garbled on the way up cannot be hidden by
    // the same garbling on the way down.
    EXPECT_TRUE(std::filesystem::exists(client.store.Root() / "Grüße" / "naïve 😀.txt"));

    const auto download = Call(*client.sync, Primitive::Download, path);
    ASSERT_FALSE(download.Wait().error) << download.Wait().error->ErrorDescription();
    EXPECT_EQ(download.Wait().text, "unicode content");
    // The path comes back in lower case, while the name checked above is compared in its original
    // spelling.
    EXPECT_EQ(download.Wait().metadata->path, "/grüße/naïve 😀.txt");
}

TEST(Primitives, ProgressReachesTheWholeAndUploadsHoldBelowItUntilSent) {
    SyncClient client;
    // 3145728 bytes, to leave room for reports between the first byte and the last.
    const std::string big(3 * 1024 * 1024, 'x');
    client.WriteRemoteFile("/big.bin", big);

    // The progress callbacks may run on other threads and capture these locals by reference, so
    // the lock guards both lists, and both outcomes are awaited before the lists are read.
    std::mutex mutex;
    std::vector<double> downloadFractions;
    std::vector<double> uploadFractions;
    synctest::Handover<bool> downloaded;
    synctest::Handover<bool> uploaded;
    auto downloadDone = downloaded.Callback();
    auto uploadDone = uploaded.Callback();
    const auto& endpoints = client.sync->Endpoints();
    client.sync->MakeDropboxDownloadRequest(
        endpoints.DOWNLOAD_FILE_ENDPOINT, DBXSync::DropboxDownloadFileRequestParams("/big.bin"),
        [downloadDone](DBXSync::Model::DBXFile, DBXSync::Bytes) { downloadDone(true); },
        [&](double fraction) {
            std::lock_guard lock(mutex);
            downloadFractions.push_back(fraction);
        },
        [downloadDone](DBXSync::Model::DBXError) { downloadDone(false); });
    client.sync->MakeDropboxUploadRequest(
        endpoints.UPLOAD_FILE_ENDPOINT, DBXSync::Bytes(big.begin(), big.end()),
        DBXSync::DropboxUploadFileRequestParams("/copy.bin"),
        [uploadDone](DBXSync::Model::DBXFile) { uploadDone(true); },
        [&](double fraction) {
            std::lock_guard lock(mutex);
            uploadFractions.push_back(fraction);
        },
        [uploadDone](DBXSync::Model::DBXError) { uploadDone(false); });
    ASSERT_TRUE(downloaded.Wait());
    ASSERT_TRUE(uploaded.Wait());

    // Taken only after both waits: held any earlier, it would block the progress callbacks and
    // with them the transfers.
    std::lock_guard lock(mutex);
    ASSERT_FALSE(downloadFractions.empty());
    EXPECT_DOUBLE_EQ(downloadFractions.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(downloadFractions.begin(), downloadFractions.end()));
    ASSERT_FALSE(uploadFractions.empty());
    EXPECT_DOUBLE_EQ(uploadFractions.back(), 1.0);
    // Leaves out the last entry, which must be 1.0. Writing i + 1 < size avoids the wrap-around of
    // size - 1 on an unsigned zero.
    for (std::size_t i = 0; i + 1 < uploadFractions.size(); ++i) {
        EXPECT_LE(uploadFractions[i], 0.99);
    }
}

}  // namespace
