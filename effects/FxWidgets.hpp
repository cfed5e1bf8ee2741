#pragma once

#include <memory>

#include "effects/Effect.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/Texture2D.hpp"

// Fades the target's UI image from one opacity to another; other targets are left alone.
class FxOpacity : public Effect {
  public:
    FxOpacity(float a, float b, float fxTime, bool _next)
        : Effect(fxTime, _next), alphaFrom(a), alphaTo(b) {}
    void onStart() override { SetOpacity(alphaFrom); }
    void Update() override;

  private:
    void SetOpacity(float f);

    float alphaFrom;
    float alphaTo;
};

// Counts the target's UI text from one number to another, alongside the next effect.
class FxScore : public Effect {
  public:
    FxScore(int from, int to, float time) : Effect(time, true), _from(from), _to(to) {}
    void Update() override;

  private:
    int _from;
    int _to;
};

// Gives a sprite renderer a sprite of another texture once its time is up. It acts on the
// renderer it was given, not on the target.
class FxChangeTexture : public Effect {
  public:
    FxChangeTexture(platform::SpriteRenderer* renderer,
                    std::shared_ptr<const platform::Texture2D> texture, float fxTime, bool _next)
        : Effect(fxTime, _next), _texture(std::move(texture)), _renderer(renderer) {}
    void Update() override;

  private:
    std::shared_ptr<const platform::Texture2D> _texture;
    platform::Handle<platform::SpriteRenderer> _renderer;
};
