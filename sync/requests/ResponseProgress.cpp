/*
 * Wraps a caller's progress callback in a handler for the HTTP layer that turns byte counts into a
 * fraction. Each handler remembers the last count it passed on and stays silent while that count
 * is unchanged.
 */
#include "sync/requests/ResponseProgress.hpp"

#include <cstdint>
#include <memory>
#include <string>

#include "sync/requests/DropboxSyncLog.hpp"

namespace DBXSync {
namespace {

constexpr double UPLOAD_FRACTION_BEFORE_END = 0.99;

}  // namespace

std::function<void(const platform::HttpProgress&)> ResponseProgress(ProgressCallback onProgress,
                                                                    bool logCounts,
                                                                    DropboxSyncLog log) {
    // Progress runs on the HTTP thread only, one call at a time.
    auto lastReceived = std::make_shared<std::int64_t>(0);
    // The count sits behind a shared_ptr because the lambda's captures are const when it runs, and
    // because copies of the std::function must go on sharing one count.
    return [onProgress = std::move(onProgress), logCounts, log,
            lastReceived](const platform::HttpProgress& progress) {
        // The remembered count starts at 0, so calls made before the first byte arrives report
        // nothing.
        if (progress.downloaded == *lastReceived) return;
        *lastReceived = progress.downloaded;
        if (logCounts) {
            log.Log("Downloaded " + std::to_string(progress.downloaded) +
                                " bytes out of " + std::to_string(progress.downloadTotal));
        }
        const double fraction = progress.downloadTotal <= 0
                                    ? -1.0
                                    : static_cast<double>(progress.downloaded) /
                                          static_cast<double>(progress.downloadTotal);
        ReportOutcome(onProgress, fraction);
    };
}

std::function<void(const platform::HttpProgress&)> UploadProgress(ProgressCallback onProgress,
                                                                  DropboxSyncLog log) {
    // Starting at -1 instead of 0 lets the first call report 0% while nothing is sent yet.
    auto lastSent = std::make_shared<std::int64_t>(-1);
    return [onProgress = std::move(onProgress), log, lastSent](const platform::HttpProgress& progress) {
        // Calls without an upload total are dropped, which also keeps both divisions below from
        // dividing by zero.
        if (progress.uploadTotal <= 0 || progress.uploaded == *lastSent) return;
        *lastSent = progress.uploaded;
        // Integer division rounds down, so 100 is reached only once all bytes are sent.
        const std::int64_t percentage = progress.uploaded * 100 / progress.uploadTotal;
        log.Log("Upload " + std::to_string(progress.uploaded) + " bytes out of " +
                            std::to_string(progress.uploadTotal) + " (" +
                            std::to_string(percentage) + "%)");
        if (!onProgress) return;
        double fraction =
            static_cast<double>(progress.uploaded) / static_cast<double>(progress.uploadTotal);
        // At 995 of 1000 bytes the fraction is 0.995 and the percentage 99, so 0.99 is reported;
        // at 1000 the percentage is 100 and 1.0 goes through.
        if (fraction > UPLOAD_FRACTION_BEFORE_END && percentage <= 99) {
            fraction = UPLOAD_FRACTION_BEFORE_END;
        }
        ReportOutcome(onProgress, fraction);
    };
}

}  // namespace DBXSync
