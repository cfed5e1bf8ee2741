/*
 * Feeds hand-made byte counts to the two progress adapters, without any network, and compares the
 * complete list of fractions they report.
 */
#include <gtest/gtest.h>

#include "sync/requests/ResponseProgress.hpp"

namespace {

platform::HttpProgress Received(std::int64_t downloaded, std::int64_t total) {
    platform::HttpProgress progress;
    progress.downloaded = downloaded;
    progress.downloadTotal = total;
    return progress;
}

platform::HttpProgress Sent(std::int64_t uploaded, std::int64_t total) {
    platform::HttpProgress progress;
    progress.uploaded = uploaded;
    progress.uploadTotal = total;
    return progress;
}

TEST(Progress, ReceivingReportsTheFractionOrMinusOneWithoutATotal) {
    std::vector<double> reported;
    auto follow = DBXSync::ResponseProgress([&](double f) { reported.push_back(f); }, false);
    follow(Received(0, -1));  // nothing received yet: no report
    follow(Received(10, -1));
    follow(Received(10, -1));  // unchanged: no report
    // 50 of 200 gives 0.25. Together the five calls yield three reports, the first being -1 for 10
    // bytes of an unknown total.
    follow(Received(50, 200));
    follow(Received(200, 200));
    EXPECT_EQ(reported, (std::vector<double>{-1.0, 0.25, 1.0}));
}

TEST(Progress, SendingHoldsAtNinetyNineHundredthsUntilTheLastByte) {
    std::vector<double> reported;
    auto follow = DBXSync::UploadProgress([&](double f) { reported.push_back(f); });
    follow(Sent(0, 0));  // no body known yet
    follow(Sent(500, 1000));
    // 995 of 1000 would be 0.995 and is held at 0.99. The next step, 999, reports 0.99 again, so a
    // repeated fraction is not suppressed when the byte count has moved.
    follow(Sent(995, 1000));
    follow(Sent(999, 1000));
    follow(Sent(1000, 1000));
    EXPECT_EQ(reported, (std::vector<double>{0.5, 0.99, 0.99, 1.0}));
}

}  // namespace
