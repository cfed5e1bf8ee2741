#pragma once

#include <memory>

#include "platform/render/Sprite.hpp"

// The screens' sprites, painted when the scene is assembled. White shapes take the
// image's colour; the icons carry their own.
namespace GameArt {

// Sprites are painted at this many pixels per layout unit, for sharp edges on large
// screens.
constexpr float kPixelsPerUnit = 2.0f;

// A box with round corners of `corner` layout units, for sliced images of any size.
std::shared_ptr<const platform::Sprite> RoundedBox(float corner);
// The soft shadow of such a box, its blur `blur` layout units wide.
std::shared_ptr<const platform::Sprite> BoxShadow(float corner, float blur);
// A capsule of the given size in layout units, for a bar filled from the left.
std::shared_ptr<const platform::Sprite> Pill(float width, float height);
std::shared_ptr<const platform::Sprite> Disc(float diameter);
// A ring whose band is `band` of its radius wide.
std::shared_ptr<const platform::Sprite> Ring(float diameter, float band);
std::shared_ptr<const platform::Sprite> GearIcon(float diameter);
std::shared_ptr<const platform::Sprite> SoundIcon(float diameter, bool on);
std::shared_ptr<const platform::Sprite> VibrateIcon(float diameter, bool on);
// A white screen with a play triangle cut through it: what the button does plays a video.
std::shared_ptr<const platform::Sprite> VideoIcon(float width, float height);

}  // namespace GameArt
