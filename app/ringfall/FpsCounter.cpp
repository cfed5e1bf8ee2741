/*
 * Builds one text label up front, then sums frame times and rewrites the label with their average
 * each time the period is full.
 */
#include "app/ringfall/FpsCounter.hpp"

#include <cmath>
#include <string>

#include "platform/widgets/Canvas.hpp"
#include "platform/widgets/RectTransform.hpp"

FpsCounter::FpsCounter(platform::Scene& scene) {
    platform::GameObject* root = scene.CreateObject("FPS");
    root->AddComponent<platform::Canvas>()->sortingOrder = 100;
    platform::GameObject* label = scene.CreateObject("FPS Text", root);
    auto* rect = label->AddComponent<platform::RectTransform>();
    // Anchor and pivot share the top left corner, so the offset is the gap to it.
    rect->anchor = {0, 1};
    rect->pivot = {0, 1};
    rect->offset = {14, -12};
    rect->size = {320, 30};
    auto* text = label->AddComponent<platform::Text>();
    text->text = "-- FPS";
    text->fontSize = 20;
    text->bold = true;
    text->align = platform::Text::Align::Left;
    text->shadowColor = {0, 0, 0, 0.5f};
    text->shadowOffset = {1.5f, -1.5f};
    text_ = text;
}

void FpsCounter::Add(float realDelta, float renderScale) {
    elapsed_ += realDelta;
    ++frames_;
    if (elapsed_ < kPeriod || !text_) return;
    // 30 frames in 0.5 s read as 60 FPS; the scale is the latest frame's, not an average.
    text_->text = std::to_string(std::lround(frames_ / elapsed_)) + " FPS, scale " +
                  std::to_string(std::lround(renderScale * 100)) + " %";
    elapsed_ = 0;
    frames_ = 0;
}
