/*
 * Checks when Button::Click() runs its handler, and that a handler may destroy its own button or
 * throw without harm to the caller.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/Log.hpp"
#include "platform/core/Scene.hpp"
#include "platform/widgets/Button.hpp"

namespace {

TEST(Button, RunsItsHandlerOnlyWhenActiveAndInteractable) {
    platform::Scene scene;
    platform::GameObject* object = scene.CreateObject("play");
    auto* button = object->AddComponent<platform::Button>();
    int clicks = 0;
    button->onClick = [&] { ++clicks; };

    EXPECT_TRUE(button->Click());
    button->interactable = false;
    EXPECT_FALSE(button->Click());
    button->interactable = true;
    object->SetActive(false);
    EXPECT_FALSE(button->Click());
    // Of the three clicks just the first came through; the others met a disabled button and an
    // inactive object.
    EXPECT_EQ(clicks, 1);
}

TEST(Button, HandlerMayDestroyItsButtonAndItsFailureIsContained) {
    platform::Scene scene;
    platform::GameObject* object = scene.CreateObject("retry");
    auto* button = object->AddComponent<platform::Button>();
    button->onClick = [&] {
        // The button goes while its own Click() is still running, and the exception then leaves
        // the handler. Click() must cope with both and still report true.
        scene.DestroyImmediate(object);
        throw std::runtime_error("handler failed");
    };
    // Discards the log output during the expected failure.
    auto previous = platform::Log::SetSink([](platform::LogLevel, std::string_view) {});
    EXPECT_TRUE(button->Click());
    platform::Log::SetSink(previous);
    scene.Frame(0.02f);
    EXPECT_EQ(scene.LiveObjectCount(), 0u);
}

}  // namespace
