/*
 * Drives a Scene frame by frame and compares the hooks, routines, delayed calls and destructions
 * that ran with the expected order. Components, services and lambdas all append to one shared
 * journal, which the tests read back or count. Tests often clear it after the setup, because
 * adding a component to an active object already records its Awake and OnEnable. Time moves only
 * through the delta passed to Frame, so due times can be worked out exactly in frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Log.hpp"
#include "platform/core/Scene.hpp"

using namespace platform;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// At namespace scope so that the routine lambdas need no captures: a coroutine's captures live in
// the lambda object, a temporary that is gone by the time the routine resumes.
std::vector<std::string> journal;

// Writes one line per hook, built from the tag at the moment of the call. A tag set after
// AddComponent therefore misses the hooks that AddComponent itself runs, which still appear under
// "r".
class Recorder : public Component {
  public:
    std::string tag = "r";
    void Awake() override { journal.push_back(tag + ".Awake"); }
    void OnEnable() override { journal.push_back(tag + ".OnEnable"); }
    void Start() override { journal.push_back(tag + ".Start"); }
    void FixedUpdate() override { journal.push_back(tag + ".FixedUpdate"); }
    void Update() override { journal.push_back(tag + ".Update"); }
    void OnDisable() override { journal.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(tag + ".OnDestroy"); }
    void OnApplicationPause(bool paused) override {
        journal.push_back(tag + (paused ? ".Paused" : ".Resumed"));
    }
};

// Shows where a service's hooks fall among the components' hooks: its fixed step and late update
// come after theirs, but it hears of a pause or resume before them.
class StepService : public SceneService {
  public:
    explicit StepService(Scene&) {}
    void FixedStep(float) override { journal.push_back("service.FixedStep"); }
    void LateUpdate() override { journal.push_back("service.LateUpdate"); }
    void Paused(bool paused) override {
        journal.push_back(paused ? "service.Paused" : "service.Resumed");
    }
};

class SceneTest : public ::testing::Test {
  protected:
    void SetUp() override { journal.clear(); }
    Scene scene;
};

TEST_F(SceneTest, FrameRunsStepsUpdateRoutinesCallsAndDestructionInOrder) {
    scene.Service<StepService>();
    GameObject* object = scene.CreateObject("a");
    auto* recorder = object->AddComponent<Recorder>();
    // A delay of zero does not run the call at once; it waits for the frame's delayed calls, which
    // come after the routines.
    recorder->Invoke([] { journal.push_back("invoke"); }, 0.0f);
    recorder->StartRoutine([]() -> Routine {
        co_await NextFrame{};
        journal.push_back("routine");
    }());
    GameObject* doomed = scene.CreateObject("doomed");
    doomed->AddComponent<Recorder>()->tag = "d";
    journal.clear();
    // Only marks the object, which still gets its Start, FixedUpdate and Update in the coming
    // frame and is taken down at the end of it.
    scene.Destroy(doomed);

    // A frame exactly one fixed delta long yields exactly one fixed step, so each hook appears
    // once.
    scene.Frame(Clock::kFixedDelta);

    std::vector<std::string> expected = {
        "r.Start",           "d.Start",  "r.FixedUpdate", "d.FixedUpdate",
        "service.FixedStep", "r.Update", "d.Update",      "service.LateUpdate",
        "routine",           "invoke",   "d.OnDisable",   "d.OnDestroy"};
    EXPECT_EQ(journal, expected);
}

// What was due when the scene paused is due as much after it resumes: the pause takes no time.
TEST_F(SceneTest, APausedSceneStandsStillAndItsPartsHearOfIt) {
    scene.Service<StepService>();
    auto* recorder = scene.CreateObject("a")->AddComponent<Recorder>();
    scene.Frame(kFrame);
    // Asked at time 1/60, so it is due at about 0.077 s.
    recorder->Invoke([] { journal.push_back("invoke"); }, 0.06f);
    journal.clear();

    scene.SetPaused(true);
    // The repeated call changes nothing, so the parts are told only once.
    scene.SetPaused(true);
    for (int i = 0; i < 100; ++i) scene.Frame(kFrame);
    EXPECT_EQ(journal, (std::vector<std::string>{"service.Paused", "r.Paused"}));
    EXPECT_FLOAT_EQ(static_cast<float>(scene.clock().time()), kFrame);
    EXPECT_FLOAT_EQ(static_cast<float>(scene.clock().unscaledTime()), kFrame);

    journal.clear();
    scene.SetPaused(false);
    // Three frames bring the clock to 4/60 = 0.067 s, still short of the due time; the fourth
    // reaches 5/60 = 0.083 s and runs the call. Had the 100 paused frames counted, it would have
    // run in the first.
    for (int i = 0; i < 3; ++i) scene.Frame(kFrame);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "invoke"), 0);
    scene.Frame(kFrame);
    EXPECT_EQ(journal.front(), "service.Resumed");
    EXPECT_EQ(journal[1], "r.Resumed");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "invoke"), 1)
        << "due 0.06 s of play after it was asked";
}

TEST_F(SceneTest, FixedStepsFollowTheAccumulator) {
    scene.CreateObject("a")->AddComponent<Recorder>();
    int steps = 0;
    // A frame is shorter than a step, so some frames run none and the remainder carries over:
    // after two frames 0.033 s has gathered, which gives one step and leaves 0.013 s.
    for (int frame = 0; frame < 60; ++frame) scene.Frame(kFrame);
    for (const auto& line : journal) steps += line == "r.FixedUpdate";
    EXPECT_EQ(steps, 50);  // one second of 0.02 s steps
    EXPECT_NEAR(scene.clock().time(), 1.0, 1e-5);
}

TEST_F(SceneTest, InactiveObjectWakesOnActivationAndStopsUpdating) {
    GameObject* parent = scene.CreateObject("parent");
    GameObject* child = scene.CreateObject("child", parent);
    parent->SetActive(false);
    // The child's own flag is untouched, but an inactive parent is enough to hold back Awake until
    // the activation below.
    child->AddComponent<Recorder>();
    scene.Frame(kFrame);
    EXPECT_TRUE(journal.empty());

    parent->SetActive(true);
    // The accumulator also ran during the inactive frame, so this second frame is the one that
    // reaches a fixed step.
    scene.Frame(kFrame);
    parent->SetActive(false);
    scene.Frame(kFrame);
    std::vector<std::string> expected = {"r.Awake",       "r.OnEnable", "r.Start",
                                         "r.FixedUpdate", "r.Update",   "r.OnDisable"};
    EXPECT_EQ(journal, expected);
}

TEST_F(SceneTest, HandlesReadNullOnceTheTargetIsDestroyed) {
    GameObject* object = scene.CreateObject("a");
    Handle<GameObject> objectHandle(object);
    Handle<Recorder> componentHandle(object->AddComponent<Recorder>());

    scene.Destroy(object);
    EXPECT_TRUE(objectHandle) << "end-of-frame destruction waits for the end of the frame";
    scene.Frame(kFrame);
    EXPECT_FALSE(objectHandle);
    EXPECT_FALSE(componentHandle);
    // Access through an empty handle throws instead of following a dangling pointer. The
    // component's handle empties along with its object, although only the object was destroyed.
    EXPECT_THROW(componentHandle->tag, NullReference);
}

TEST_F(SceneTest, DelayedDestructionHappensAtTheFirstFrameEndAfterTheDelay) {
    GameObject* object = scene.CreateObject("a");
    Handle<GameObject> handle(object);
    scene.Destroy(object, 0.1f);
    int frames = 0;
    // The cap ends the loop if the object is never destroyed, so the test fails instead of
    // hanging.
    while (handle && frames < 100) {
        scene.Frame(kFrame);
        ++frames;
    }
    EXPECT_EQ(frames, 6);  // 6 / 60 s is the first frame time at or past 0.1 s
}

TEST_F(SceneTest, DestroyingAComponentAloneKeepsItsObject) {
    GameObject* object = scene.CreateObject("a");
    auto* recorder = object->AddComponent<Recorder>();
    scene.DestroyImmediate(recorder);
    EXPECT_EQ(object->GetComponent<Recorder>(), nullptr);
    scene.Frame(kFrame);
    EXPECT_EQ(scene.LiveObjectCount(), 1u);
}

TEST_F(SceneTest, NeverAwakenedComponentGetsNoDestroyHook) {
    GameObject* object = scene.CreateObject("a");
    // Deactivated before the component is added, so Awake never runs; OnDisable and OnDestroy are
    // then left out too.
    object->SetActive(false);
    object->AddComponent<Recorder>();
    scene.DestroyImmediate(object);
    EXPECT_TRUE(journal.empty());
}

class Thrower : public Component {
  public:
    void Update() override {
        // Recorded before the throw, so the count shows that the hook is called again in the next
        // frame.
        journal.push_back("before");
        throw std::runtime_error("boom");
    }
};

TEST_F(SceneTest, ExceptionInAHookIsLoggedAndEndsThatHookOnly) {
    std::vector<std::string> exceptions;
    Log::Sink previous = Log::SetSink([&](LogLevel level, std::string_view message) {
        if (level == LogLevel::Exception) exceptions.emplace_back(message);
    });
    // Created before the Recorder, so its Update runs first; if the exception escaped the hook
    // loop, "r.Update" would be missing.
    scene.CreateObject("t")->AddComponent<Thrower>();
    scene.CreateObject("r")->AddComponent<Recorder>();
    scene.Frame(kFrame);
    scene.Frame(kFrame);
    Log::SetSink(previous);

    EXPECT_EQ(std::count(journal.begin(), journal.end(), "before"), 2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "r.Update"), 2);
    ASSERT_EQ(exceptions.size(), 2u);
    EXPECT_EQ(exceptions[0], "Update: boom");
}

TEST_F(SceneTest, RoutineWaitsAndStopsWithItsOwner) {
    GameObject* object = scene.CreateObject("a");
    auto* recorder = object->AddComponent<Recorder>();
    recorder->StartRoutine([]() -> Routine {
        journal.push_back("begin");
        co_await WaitForSeconds{0.05f};
        journal.push_back("after wait");
        co_await NextFrame{};
        journal.push_back("never");
    }());
    EXPECT_EQ(journal.back(), "begin") << "a routine runs to its first wait at once";
    journal.clear();
    // Three frames make 3/60 = 0.05 s, just the length of the wait. The routine then stands at
    // NextFrame, so the object is destroyed while it is suspended.
    for (int i = 0; i < 3; ++i) scene.Frame(kFrame);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "after wait"), 1);
    scene.DestroyImmediate(object);
    scene.Frame(kFrame);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "never"), 0);
}

// Starts a routine from within Update, before the point in the same frame where waiting routines
// resume. The new one must sit that point out, or its NextFrame would end in the frame that began
// it. The frame count check makes it start only once.
class RoutineStarter : public Component {
public:
    void Update() override {
        if (Time::frameCount() != 1) return;
        StartRoutine([]() -> Routine {
            journal.push_back("started@" + std::to_string(Time::frameCount()));
            co_await NextFrame{};
            journal.push_back("resumed@" + std::to_string(Time::frameCount()));
        }());
    }
};

TEST_F(SceneTest, RoutineStartedInAFrameResumesInTheNextOne) {
    scene.CreateObject("a")->AddComponent<RoutineStarter>();
    for (int i = 0; i < 3; ++i) scene.Frame(kFrame);
    std::vector<std::string> expected = {"started@1", "resumed@2"};
    EXPECT_EQ(journal, expected);
}

TEST_F(SceneTest, DelayedCallIsDroppedWithItsComponent) {
    GameObject* object = scene.CreateObject("a");
    // Due within the first frame, 0.017 s long, so only the destruction can keep it from running.
    object->AddComponent<Recorder>()->Invoke([] { journal.push_back("call"); }, 0.01f);
    scene.DestroyImmediate(object);
    scene.Frame(kFrame);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "call"), 0);
}

TEST_F(SceneTest, SurvivorsOutliveASceneLoadAndFindComponentSeesThem) {
    GameObject* keeper = scene.CreateObject("keeper");
    keeper->AddComponent<Recorder>()->tag = "keeper";
    scene.MarkSurvivor(keeper);
    GameObject* other = scene.CreateObject("other");
    Handle<GameObject> otherHandle(other);
    // Objects not marked as survivors go during the load itself: the handle is empty with no frame
    // run in between.
    scene.LoadEmpty();
    EXPECT_FALSE(otherHandle);
    ASSERT_NE(scene.FindComponent<Recorder>(), nullptr);
    EXPECT_EQ(scene.FindComponent<Recorder>()->tag, "keeper");
    EXPECT_EQ(scene.LiveObjectCount(), 1u);
}

TEST_F(SceneTest, FindComponentSkipsInactiveUnlessAsked) {
    GameObject* object = scene.CreateObject("a");
    object->AddComponent<Recorder>();
    object->SetActive(false);
    EXPECT_EQ(scene.FindComponent<Recorder>(), nullptr);
    EXPECT_NE(scene.FindComponent<Recorder>(true), nullptr);
}

TEST_F(SceneTest, ReparentingKeepsWorldPose) {
    GameObject* a = scene.CreateObject("a");
    a->transform().SetLocalPosition({1, 2, 3});
    a->transform().SetLocalEulerAngles({0, 90, 0});
    GameObject* b = scene.CreateObject("b");
    b->transform().SetLocalPosition({5, 0, 0});
    // The child's local position has to be recomputed: its offset from the parent, (4, -2, -3) in
    // world axes, must be turned back by the parent's 90 degrees. Keeping the old local values
    // would move it in the world.
    b->SetParent(a);
    EXPECT_NEAR(glm::distance(b->transform().position(), Vector3(5, 0, 0)), 0, 1e-5);
    EXPECT_EQ(a->GetChild(0), b);
    EXPECT_EQ(a->FindChild("b"), b);
}

}  // namespace
