/*
 * Keeps a map from child name to sound source, filled by Start, and serves static calls from it.
 * Until Start has run, and after the map is cleared, lookups fail and the calls return false. They
 * also return false while muted.
 */
#include "services/SoundManager.hpp"

#include "platform/core/Scene.hpp"

using platform::SoundSource;

std::map<std::string, platform::Handle<SoundSource>> SoundManager::m_clips;
bool SoundManager::m_sfxMute = false;
platform::Handle<SoundManager> SoundManager::_instance;

void SoundManager::Start() {
    m_clips.clear();
    for (size_t i = 0; i < gameObject().childCount(); ++i) {
        platform::GameObject* child = gameObject().GetChild(i);
        // Of two children with the same name, the later one wins.
        if (auto* source = child->GetComponent<SoundSource>()) m_clips[child->name()] = source;
    }
}

void SoundManager::OnDestroy() {
    // The check keeps a manager already replaced in Awake from wiping its successor's clips.
    if (_instance.get() == this) m_clips.clear();
}

SoundSource* SoundManager::CopyOf(SoundSource& source, float delay) {
    // Without an instance, the copy goes under the source's own parent.
    platform::GameObject& owner =
        _instance ? _instance->gameObject() : *source.gameObject().parent();
    platform::GameObject* copy = platform::Instantiate(source.gameObject(), &owner);
    platform::Destroy(copy, delay + 2.0f);
    return copy->GetComponent<SoundSource>();
}

void SoundManager::Start(SoundSource& source, float delay) {
    if (delay > 0) {
        source.source().PlayDelayed(delay);
    } else {
        source.source().Play();
    }
}

bool SoundManager::Play(const std::string& name, float delay) {
    if (m_sfxMute) return false;
    auto it = m_clips.find(name);
    if (it == m_clips.end() || !it->second) return false;
    SoundSource* source = it->second.get();
    if (source->source().IsPlaying()) source = CopyOf(*source, delay);
    Start(*source, delay);
    return true;
}

bool SoundManager::PlayPitch(const std::string& name, float pitch, float delay) {
    if (m_sfxMute) return false;
    auto it = m_clips.find(name);
    if (it == m_clips.end() || !it->second) return false;
    SoundSource* copy = CopyOf(*it->second, delay);
    // Done on a copy because the factor multiplies the current pitch: on the shared source, 1.2
    // applied twice would leave 1.44.
    copy->source().SetPitch(copy->source().Pitch() * pitch);
    Start(*copy, delay);
    return true;
}

bool SoundManager::Stop(const std::string& name) {
    if (m_sfxMute) return false;
    auto it = m_clips.find(name);
    if (it == m_clips.end() || !it->second) return false;
    // Reaches the scene's own source only; temporary copies play on until they are destroyed.
    if (it->second->source().IsPlaying()) it->second->source().Stop();
    return true;
}
