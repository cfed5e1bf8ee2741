/*
 * Checks how actions reach the main thread: run at once when queued there, or held until the next
 * PerformQueuedTasks when queued from another thread. The fixture declares the test's own thread
 * the main one, and QueueFromWorker queues from a short-lived thread. Since the actions run on the
 * test's thread, `ran` needs no lock.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.hpp"
#include "sync/util/MainThreadQueueRunner.hpp"

namespace {

class QueueRunnerTest : public testing::Test {
  protected:
    void SetUp() override { runner.InitFromMainThread(); }

    void QueueFromWorker(std::function<void()> action) {
        // Joining at once makes the order of arrival certain and keeps `action`, captured by
        // reference, alive until it has been moved into the queue.
        std::thread([&] { runner.QueueOnMainThread(std::move(action)); }).join();
    }

    MainThreadQueueRunner runner;
    std::vector<std::string> ran;
};

TEST_F(QueueRunnerTest, OnTheMainThreadAnActionRunsBeforeQueueingReturns) {
    runner.QueueOnMainThread([&] { ran.push_back("now"); });
    EXPECT_EQ(ran, std::vector<std::string>{"now"});
}

TEST_F(QueueRunnerTest, FromAWorkerActionsWaitForTheNextRunInArrivalOrder) {
    QueueFromWorker([&] { ran.push_back("a"); });
    QueueFromWorker([&] { ran.push_back("b"); });
    EXPECT_TRUE(ran.empty());
    runner.PerformQueuedTasks();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
    // A second run finds the queue empty, so an action is not repeated.
    runner.PerformQueuedTasks();
    EXPECT_EQ(ran.size(), 2u);
}

TEST_F(QueueRunnerTest, WorkQueuedByAQueuedActionRunsAtOnce) {
    QueueFromWorker([&] {
        ran.push_back("outer");
        // This call comes from the main thread, in the middle of a run, so "inner" lands between
        // "outer" and "after" instead of going to the queue.
        runner.QueueOnMainThread([&] { ran.push_back("inner"); });
        ran.push_back("after");
    });
    runner.PerformQueuedTasks();
    EXPECT_EQ(ran, (std::vector<std::string>{"outer", "inner", "after"}));
}

TEST_F(QueueRunnerTest, AWorkerQueueingDuringALongActionDoesNotWaitForIt) {
    std::atomic<bool> workerReturned{false};
    std::thread worker;
    QueueFromWorker([&] {
        worker = std::thread([&] {
            runner.QueueOnMainThread([&] { ran.push_back("late"); });
            workerReturned = true;
        });
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // If the queue stayed locked while an action ran, the worker could not return and this
        // loop would reach its 10 second limit, failing the check instead of hanging.
        while (!workerReturned && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(workerReturned.load());
    });
    runner.PerformQueuedTasks();
    worker.join();
    // Work that arrives during a run is left for the next one, so a run handles just what was
    // queued when it began.
    EXPECT_TRUE(ran.empty());
    runner.PerformQueuedTasks();
    EXPECT_EQ(ran, std::vector<std::string>{"late"});
}

TEST_F(QueueRunnerTest, AFailingActionIsLoggedAndTheRestStillRunsOnce) {
    std::vector<std::string> logged;
    const auto previous =
        platform::Log::SetSink([&](platform::LogLevel level, std::string_view line) {
            if (level == platform::LogLevel::Exception) logged.emplace_back(line);
        });
    QueueFromWorker([&] { ran.push_back("first"); });
    QueueFromWorker([] { throw std::runtime_error("boom"); });
    QueueFromWorker([&] { ran.push_back("third"); });
    runner.PerformQueuedTasks();
    // The second run shows that the throwing action was removed and is neither tried nor logged
    // again.
    runner.PerformQueuedTasks();
    platform::Log::SetSink(previous);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "third"}));
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("boom"), std::string::npos);
}

// With no main thread named yet, even the thread that later performs the tasks has its action
// queued.
TEST(QueueRunner, BeforeInitEveryActionIsQueued) {
    MainThreadQueueRunner runner;
    bool ran = false;
    runner.QueueOnMainThread([&] { ran = true; });
    EXPECT_FALSE(ran);
    runner.PerformQueuedTasks();
    EXPECT_TRUE(ran);
}

}  // namespace
