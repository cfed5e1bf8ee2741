/*
 * Steps the connection watcher by hand with made-up times and checks when it probes and which
 * events it raises. The fixture hands the watcher a probe starter that runs a real request on a
 * new thread and counts it as started and later as handled. StepAndWait compares those counts to
 * wait for the answer, so the events can be read without a race. The mutex guards the counts, the
 * events and the probe address; the last test keeps the answer callback itself and calls it late.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackHttpServer.hpp"
#include "sync/util/DropboxSyncUtils.hpp"
#include "sync/util/InternetConnectionWatcher.hpp"

namespace {

using DBXSync::Utils::DropboxSyncUtils;
using DBXSync::Utils::InternetConnectionWatcher;

// Real probes against a loopback server (online) or a closed port (offline). The probe starter
// reports when each answer has been handled, so the test can wait for it.
class WatcherTest : public testing::Test {
  protected:
    // The address starts as the closed port, so a test that does not choose otherwise finds the
    // device offline.
    void SetUp() override {
        server.Routes().Get(
            "/probe", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
        server.Start();
        GoOffline();
        watcher.OnLostInternetConnection().Add([this] { Record("lost"); });
        watcher.OnInternetConnectionRecovered().Add([this] { Record("recovered"); });
    }

    void TearDown() override {
        // Runs before the fixture's members are destroyed: the threads use them, and destroying a
        // thread that has not been joined ends the process.
        for (std::thread& probe : probes) probe.join();
    }

    void GoOnline() { SetProbeUrl(server.Url("/probe")); }
    void GoOffline() { SetProbeUrl(platform::testing::ClosedPortUrl()); }
    void SetProbeUrl(std::string url) {
        std::lock_guard lock(mutex);
        probeUrl = std::move(url);
    }

    void Record(std::string event) {
        std::lock_guard lock(mutex);
        events.push_back(std::move(event));
    }

    // Steps the watcher at `time` and waits until the probe it starts (if any) is handled.
    void StepAndWait(float time) {
        // The starter is called inside Update, so an unchanged count right after it means that no
        // probe was due and there is nothing to wait for.
        const int before = Started();
        watcher.Update(time);
        if (Started() == before) return;
        std::unique_lock lock(mutex);
        ASSERT_TRUE(handledChanged.wait_for(lock, std::chrono::seconds(20),
                                            [&] { return handled == started; }));
    }

    int Started() {
        std::lock_guard lock(mutex);
        return started;
    }

    std::vector<std::string> Events() {
        std::lock_guard lock(mutex);
        return events;
    }

    platform::testing::LoopbackHttpServer server;
    std::mutex mutex;
    std::condition_variable handledChanged;
    int started = 0;
    int handled = 0;
    std::vector<std::string> events;
    std::string probeUrl;
    std::vector<std::thread> probes;
    // Declared after the members its starter uses, so they exist before it and outlive it.
    InternetConnectionWatcher watcher{[this](std::function<void(bool)> onResult) {
        std::string url;
        {
            std::lock_guard lock(mutex);
            ++started;
            // Copied under the lock, so a later GoOnline or GoOffline does not affect a probe
            // already started.
            url = probeUrl;
        }
        probes.emplace_back([this, onResult, url] {
            // Must run without the lock, because the event handlers it triggers call Record, which
            // takes the same mutex. Counting the probe as handled afterwards guarantees that its
            // events are recorded when the waiter wakes.
            onResult(DropboxSyncUtils::IsOnline(url));
            std::lock_guard lock(mutex);
            ++handled;
            handledChanged.notify_all();
        });
    }};
};

TEST_F(WatcherTest, ProbesEveryFiveSecondsStartingAfterFour) {
    StepAndWait(0.0f);
    StepAndWait(4.0f);
    EXPECT_EQ(Started(), 0);
    // The first probe needs a time beyond 4, so 4.0 starts none. The next must be more than 5
    // after 4.01: 9.0 is 4.99 later and too early, 9.02 is 5.01 later.
    StepAndWait(4.01f);
    EXPECT_EQ(Started(), 1);
    StepAndWait(9.0f);
    EXPECT_EQ(Started(), 1);
    StepAndWait(9.02f);
    EXPECT_EQ(Started(), 2);
}

TEST_F(WatcherTest, ReportsLossOnceAndRecoveryWithTheOnceCallbacks) {
    int onceRuns = 0;
    StepAndWait(5.0f);  // the device counted as online; the first probe finds it offline
    EXPECT_EQ(Events(), std::vector<std::string>{"lost"});
    StepAndWait(10.1f);  // offline again: nothing new
    EXPECT_EQ(Events(), std::vector<std::string>{"lost"});

    int lateRuns = 0;
    watcher.SubscribeToInternetConnectionRecoverOnce([&] {
        Record("once");
        ++onceRuns;
        // Added while the once-callbacks run: waits for the next recovery.
        watcher.SubscribeToInternetConnectionRecoverOnce([&] { ++lateRuns; });
    });
    GoOnline();
    StepAndWait(15.2f);
    // The ordinary recovery handlers run before the once-callbacks.
    EXPECT_EQ(Events(), (std::vector<std::string>{"lost", "recovered", "once"}));
    StepAndWait(20.3f);  // online again: nothing, and the once-callback stays spent
    EXPECT_EQ(onceRuns, 1);
    EXPECT_EQ(lateRuns, 0);

    GoOffline();
    // A second loss and recovery shows that the first once-callback is spent, while the one added
    // during the first recovery now runs, once.
    StepAndWait(25.4f);
    GoOnline();
    StepAndWait(30.5f);
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"lost", "recovered", "once", "lost", "recovered"}));
    EXPECT_EQ(onceRuns, 1);
    EXPECT_EQ(lateRuns, 1);
}

TEST(Watcher, AnswersArrivingAfterTheWatcherIsGoneAreDropped) {
    std::function<void(bool)> pending;
    bool raised = false;
    {
        InternetConnectionWatcher watcher(
            [&](std::function<void(bool)> onResult) { pending = onResult; });
        watcher.OnLostInternetConnection().Add([&] { raised = true; });
        // Time 10 is past the first delay, so the starter runs and leaves its answer callback in
        // `pending`.
        watcher.Update(10.0f);
    }
    ASSERT_TRUE(pending);
    // The callback outlives its watcher here, so it has to notice that by itself and neither touch
    // the watcher nor raise the event.
    pending(false);
    EXPECT_FALSE(raised);
}

}  // namespace
