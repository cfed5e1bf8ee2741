/*
 * Checks how BackgroundWorkers ends: Stop lets the posted jobs finish, and a job may destroy the
 * pool it runs on.
 */
#include "sync/util/BackgroundWorkers.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace {

using DBXSync::Utils::BackgroundWorkers;

TEST(BackgroundWorkers, EveryJobPostedBeforeTheStopRunsAndLaterOnesRunOnThePoster) {
    std::atomic<int> ran{0};
    BackgroundWorkers workers(3);
    for (int i = 0; i < 100; ++i) workers.Post([&] { ++ran; });
    workers.Stop();
    EXPECT_EQ(ran.load(), 100);
    const auto poster = std::this_thread::get_id();
    std::thread::id ranOn;
    // The job runs inside Post, so ranOn can be read without waiting.
    workers.Post([&] { ranOn = std::this_thread::get_id(); });
    EXPECT_EQ(ranOn, poster);
}

// A job may let go of the last owner of the workers it runs on.
TEST(BackgroundWorkers, AJobThatDestroysItsOwnWorkersEndsCleanly) {
    auto workers = std::make_shared<BackgroundWorkers>(2);
    std::promise<void> done;
    std::weak_ptr<BackgroundWorkers> watch = workers;
    // The job takes over the only owner, leaving the test a weak pointer to see the pool go.
    workers->Post([owner = std::move(workers), &done]() mutable {
        owner.reset();
        done.set_value();
    });
    done.get_future().wait();
    while (!watch.expired()) std::this_thread::yield();
}

}  // namespace
