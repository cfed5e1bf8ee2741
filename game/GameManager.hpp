#pragma once

#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Handle.hpp"
#include "platform/core/Math.hpp"
#include "services/Subscription.hpp"

class Ball;
class BallMover;
class FireBall;
class RoadBuilder;
class UIManager;
namespace platform {
class SkyBackground;
}

// The controller of a level from its start to its end: builds the level, places ball and
// camera, counts destroyed rings, drives fire mode from the meter, and turns the ball's
// death and its landing on the finish into the end-of-level windows. It hears the ball, the
// road and the screens through the scene's event hub, from its creation step until it is
// destroyed, and announces each level's start, progress and outcome there.
class GameManager : public platform::Component {
  public:
    GameManager();
    // The one controller of the scene is never copied.
    GameManager(const GameManager&) = delete;
    ~GameManager() override;

    static GameManager* Instance() { return _instance; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    void Restart();
    void Continue();
    void onClick(bool pressed);
    void onBrickCrash();
    void onCrash();
    void onFinish();

    platform::Handle<UIManager> m_ui;
    platform::Handle<platform::GameObject> m_camera;
    platform::Handle<BallMover> m_ballMover;
    platform::Handle<Ball> m_ball;
    platform::Handle<RoadBuilder> m_roadBuilder;
    platform::Handle<platform::SkyBackground> background;
    platform::Handle<FireBall> m_fire;
    int numBricks = 0;
    int numKilled = 0;
    bool bContinue = false;
    float pitch = 1.0f;
    platform::Vector3 startPos{0, 0, 0};
    bool finished = false;

  private:
    static GameManager* _instance;
    std::vector<Subscription> m_subscriptions;
};
