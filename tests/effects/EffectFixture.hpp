#pragma once

#include <gtest/gtest.h>

#include "effects/EffectProc.hpp"
#include "platform/core/Scene.hpp"

// A scene with one object carrying an EffectProc, stepped in frames of a fixed length.
class EffectFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        object = scene.CreateObject("target");
        proc = object->AddComponent<EffectProc>();
    }
    void Frames(int count, float seconds = 0.01f) {
        for (int i = 0; i < count; ++i) scene.Frame(seconds);
    }

    platform::Scene scene;
    platform::GameObject* object = nullptr;
    EffectProc* proc = nullptr;
};
