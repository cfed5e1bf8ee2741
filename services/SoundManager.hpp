#pragma once

#include <map>
#include <string>

#include "platform/audio/SoundSource.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Handle.hpp"

// Plays the game's sound effects by name. The sounds are audio sources on the direct
// children of this object, each named after its sound. A sound asked for while its source
// still plays comes from a temporary copy, so that quick repeats overlap.
class SoundManager : public platform::Component {
  public:
    static void MuteSFX(bool mute) { m_sfxMute = mute; }
    static bool Play(const std::string& name, float delay = 0);
    static bool PlayPitch(const std::string& name, float pitch, float delay = 0);
    static bool Stop(const std::string& name);

    void Awake() override { _instance = this; }
    void Start() override;
    void OnDestroy() override;

  private:
    // The source to play from: the scene's own, or a copy of its object that is destroyed
    // delay + 2 s from now.
    static platform::SoundSource* CopyOf(platform::SoundSource& source, float delay);
    static void Start(platform::SoundSource& source, float delay);

    static std::map<std::string, platform::Handle<platform::SoundSource>> m_clips;
    static bool m_sfxMute;
    static platform::Handle<SoundManager> _instance;
};
