/*
 * Checks that work handed to a dispatcher runs on the main thread when a frame is stepped.
 * Dispatchers share one queue, so work can come from a worker thread, from other work, or from a
 * dispatcher that is soon gone, and it waits there until a live one drains it.
 */
#include <gmock/gmock.h>

#include <thread>

#include "monetization/MainThreadDispatcher.hpp"
#include "tests/monetization/MonetizationFixture.hpp"

using MyMonetization::MainThreadDispatcher;

namespace {

class DispatcherTest : public MonetizationFixture {
  protected:
    // The frame lets the component start and also runs work that was already queued.
    MainThreadDispatcher* MakeDispatcher(const char* name = "Dispatcher") {
        auto* dispatcher = scene->CreateObject(name)->AddComponent<MainThreadDispatcher>();
        Frames(1);
        return dispatcher;
    }
};

// The coroutine keeps references, so both arguments must outlive its last step. Calling it does
// not run the body: steps is still empty after the worker has finished.
platform::Routine TwoSteps(std::vector<std::string>& steps, std::thread::id& firstOn) {
    firstOn = std::this_thread::get_id();
    steps.push_back("first");
    co_await platform::NextFrame{};
    steps.push_back("second");
}

TEST_F(DispatcherTest, ARoutineFromAWorkerStartsOnTheMainThreadInTheNextFrame) {
    MainThreadDispatcher* dispatcher = MakeDispatcher();
    std::vector<std::string> steps;
    std::thread::id firstOn;
    std::thread worker([&] { dispatcher->Enqueue(TwoSteps(steps, firstOn)); });
    worker.join();
    EXPECT_TRUE(steps.empty());
    Frames(1);
    EXPECT_EQ(steps, std::vector<std::string>{"first"});
    EXPECT_EQ(firstOn, std::this_thread::get_id());
    Frames(1);
    EXPECT_EQ(steps, (std::vector<std::string>{"first", "second"}));
}

TEST_F(DispatcherTest, ActionsRunInOrderAndWhatTheyEnqueueRunsInTheSameFrame) {
    MainThreadDispatcher* dispatcher = MakeDispatcher();
    std::vector<std::string> ran;
    dispatcher->Enqueue([&] {
        ran.push_back("a");
        MainThreadDispatcher::Instance()->Enqueue([&] { ran.push_back("c"); });
    });
    dispatcher->Enqueue([&] { ran.push_back("b"); });
    // The exception is logged once and does not keep d from running.
    dispatcher->Enqueue([&] { throw std::runtime_error("boom"); });
    dispatcher->Enqueue([&] { ran.push_back("d"); });
    Frames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "d", "c"})) << "queued behind d";
    EXPECT_EQ(Lines(platform::LogLevel::Exception).size(), 1u);
}

TEST_F(DispatcherTest, ASecondDispatcherDestroysItselfAndTheFirstRunsTheSharedQueue) {
    MainThreadDispatcher* first = MakeDispatcher("first");
    platform::GameObject* second = scene->CreateObject("second");
    auto* duplicate = second->AddComponent<MainThreadDispatcher>();
    // The handle tests false once the object is destroyed, where a raw pointer would dangle.
    platform::Handle<platform::GameObject> secondHandle(second);
    int ran = 0;
    duplicate->Enqueue([&] { ++ran; });
    Frames(1);
    EXPECT_FALSE(secondHandle);
    EXPECT_EQ(MainThreadDispatcher::Instance(), first);
    EXPECT_EQ(ran, 1);
}

TEST_F(DispatcherTest, WorkQueuedBeforeAnyDispatcherWaitsForTheFirst) {
    bool ran = false;
    {
        // Never added to a scene, and destroyed at the end of the block; the action survives it in
        // the shared queue.
        MainThreadDispatcher detached;
        detached.Enqueue([&] { ran = true; });
    }
    Frames(3);
    EXPECT_FALSE(ran);
    MakeDispatcher();
    EXPECT_TRUE(ran);
}

}  // namespace
