#pragma once

#include <string>

#include "platform/core/GameObject.hpp"
#include "platform/core/Handle.hpp"

// One timed change of a scene object, run by an EffectProc. Progress follows an ease-out
// quarter sine from 0 to 1 over effectTime seconds of frame time.
//
// A duration of 0 has no span to ease over: its coefficient is 1 and it ends in the frame it
// starts, like any effect whose time is up. Kinds whose target resolves to none (no target,
// or no child of the given name yet) skip their change for that step and still end on time.
class Effect {
  public:
    explicit Effect(float fxTime) : effectTime(fxTime) {}
    Effect(float fxTime, bool _next) : next(_next), effectTime(fxTime) {}
    virtual ~Effect() = default;

    bool isStarted() const { return start; }
    void Start();
    float GetLifeTime() const;
    bool IsEnd() const { return GetLifeTime() >= effectTime; }
    bool IsNext() const { return next; }
    float GetCoeff() const;

    void SetTargetObj(platform::GameObject* go) { target = go; }
    // The target, or its first direct child named targetObjName when a name is set (none
    // until such a child exists).
    platform::GameObject* GetTargetObj();
    void SetTargetObjName(const std::string& name) { targetObjName = name; }

    virtual void Update() {}
    virtual void onStart() {}

    std::string fxName = "fx";

  private:
    const std::string& GetTargetObjName() const { return targetObjName; }

    bool start = false;
    bool next = false;
    double timeStart = 0;
    float effectTime = -1;
    std::string targetObjName;
    platform::Handle<platform::GameObject> target;
    platform::Handle<platform::GameObject> subTarget;
};
