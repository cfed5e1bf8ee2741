#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "services/Event.hpp"

namespace {

TEST(EventTest, ListenersHearEveryRaiseInTheOrderTheySubscribed) {
    Event<int> event;
    std::vector<std::string> heard;
    Subscription first = event.Listen([&](int v) { heard.push_back("a" + std::to_string(v)); });
    Subscription second = event.Listen([&](int v) { heard.push_back("b" + std::to_string(v)); });
    event.Raise(1);
    event.Raise(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1", "a2", "b2"}));
}

TEST(EventTest, AnEndedSubscriptionHearsNothingMore) {
    Event<> event;
    int heard = 0;
    {
        Subscription scoped = event.Listen([&] { ++heard; });
        event.Raise();
    }
    Subscription cancelled = event.Listen([&] { ++heard; });
    cancelled.Cancel();
    Subscription moved = event.Listen([&] { heard += 10; });
    Subscription target = std::move(moved);
    event.Raise();
    EXPECT_EQ(heard, 11);
    EXPECT_EQ(event.ListenerCount(), 1u);
}

// A listener may end its own subscription or another one, or add a listener, while the
// event is being raised: the one taken off is not called, the new one hears the next raise.
TEST(EventTest, ListenersMayChangeTheListDuringARaise) {
    Event<> event;
    std::vector<std::string> heard;
    Subscription second;
    Subscription added;
    Subscription first = event.Listen([&] {
        heard.push_back("first");
        second.Cancel();
        if (!added.Active()) added = event.Listen([&] { heard.push_back("added"); });
    });
    second = event.Listen([&] { heard.push_back("second"); });
    event.Raise();
    event.Raise();
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "first", "added"}));
}

// The listener and what it holds go with the event; the subscription left behind ends quietly.
TEST(EventTest, ASubscriptionMayOutliveItsEvent) {
    auto event = std::make_unique<Event<>>();
    auto held = std::make_shared<int>(0);
    Subscription subscription = event->Listen([held] {});
    ASSERT_EQ(held.use_count(), 2);
    event.reset();
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_TRUE(subscription.Active());
    subscription.Cancel();
    EXPECT_FALSE(subscription.Active());
}

}  // namespace
