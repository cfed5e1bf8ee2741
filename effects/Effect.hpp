#pragma once

#include <string>

#include "platform/core/GameObject.hpp"
#include "platform/core/Handle.hpp"

// One timed change of a scene object, run by an EffectProc. Progress follows an ease-out
// quarter sine from 0 to 1 over m_effectTime seconds of frame time.
//
// A duration of 0 has no span to ease over: its coefficient is 1 and it ends in the frame it
// starts, like any effect whose time is up. Kinds whose target resolves to none (no target,
// or no child of the given name yet) skip their change for that step and still end on time.
class Effect {
  public:
    explicit Effect(float fxTime) : m_effectTime(fxTime) {}
    Effect(float fxTime, bool _next) : m_next(_next), m_effectTime(fxTime) {}
    virtual ~Effect() = default;

    bool isStarted() const { return m_start; }
    void Start();
    float GetLifeTime() const;
    bool IsEnd() const { return GetLifeTime() >= m_effectTime; }
    bool IsNext() const { return m_next; }
    float GetCoeff() const;

    void SetTargetObj(platform::GameObject* go) { m_target = go; }
    // The target, or its first direct child named m_targetObjName when a name is set (none
    // until such a child exists).
    platform::GameObject* GetTargetObj();
    void SetTargetObjName(const std::string& name) { m_targetObjName = name; }

    virtual void Update() {}
    virtual void onStart() {}

    std::string m_fxName = "fx";

  private:
    const std::string& GetTargetObjName() const { return m_targetObjName; }

    bool m_start = false;
    bool m_next = false;
    double m_timeStart = 0;
    float m_effectTime = -1;
    std::string m_targetObjName;
    platform::Handle<platform::GameObject> m_target;
    platform::Handle<platform::GameObject> m_subTarget;
};
