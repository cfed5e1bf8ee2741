#pragma once

#include <memory>

#include "effects/Effect.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/Texture2D.hpp"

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
