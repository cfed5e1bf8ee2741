/*
 * Checks the order in which the effect queue starts, steps and drops its effects, and how an
 * effect finds its progress and target. Probe effects write each start and step with its frame
 * number to one shared journal, so a test can compare a whole run with an expected list. The other
 * tests read the coefficient, the target or the state of the queue directly.
 */
#include <memory>
#include <string>
#include <vector>

#include "tests/effects/EffectFixture.hpp"

namespace {

std::vector<std::string> journal;

// Records its steps as "<label>@<frame>".
class Probe : public Effect {
  public:
    Probe(std::string label, float time, bool next)
        : Effect(time, next), label_(std::move(label)) {}
    void onStart() override { journal.push_back(label_ + " start@" + Frame()); }
    void Update() override { journal.push_back(label_ + "@" + Frame()); }

  private:
    // More than one test expects its first entry in frame 1, so the frame count has to begin anew
    // with each test's scene.
    static std::string Frame() { return std::to_string(platform::Time::frameCount()); }
    std::string label_;
};

class EffectProcTest : public EffectFixture {
  protected:
    void SetUp() override {
        EffectFixture::SetUp();
        // The journal outlives the fixture, so entries of an earlier test would otherwise come
        // first.
        journal.clear();
    }
};

TEST_F(EffectProcTest, ChainedEffectStartsAndStepsInTheFrameItsPredecessorEnds) {
    // With frames of 0.01 s, A steps at lifetimes 0, 0.01 and 0.02, which are frames 1 to 3. B
    // starts in frame 3 and ends in frame 5.
    proc->AddEffect(std::make_shared<Probe>("A", 0.02f, false));
    proc->AddEffect(std::make_shared<Probe>("B", 0.02f, false));
    Frames(5);
    std::vector<std::string> expected = {"A start@1", "A@1", "A@2", "A@3",
                                         "B start@3", "B@3", "B@4", "B@5"};
    EXPECT_EQ(journal, expected);
    EXPECT_FALSE(proc->HasEffects());
}

TEST_F(EffectProcTest, NextFlagLetsTheFollowingEffectRunAlongside) {
    proc->AddEffect(std::make_shared<Probe>("A", 0.1f, true));
    // B runs beside A because of A's flag but has none itself, so C waits for B alone, which ends
    // in frame 2.
    proc->AddEffect(std::make_shared<Probe>("B", 0.01f, false));
    proc->AddEffect(std::make_shared<Probe>("C", 0.01f, false));
    Frames(2);
    std::vector<std::string> expected = {"A start@1", "A@1", "B start@1", "B@1",
                                         "A@2",       "B@2", "C start@2", "C@2"};
    EXPECT_EQ(journal, expected) << "C starts when B ends although A still runs";
}

TEST_F(EffectProcTest, NegativeAndZeroDurationsTakeOneStep) {
    // Both lengths end after one step, but with different results: a zero duration lands on the
    // end value, a negative one stays at the start value.
    struct Case {
        float time;
        float coeffInStep;
    } cases[] = {{-0.5f, 0.0f}, {0.0f, 1.0f}};
    for (const auto& c : cases) {
        struct CoeffProbe : Effect {
            using Effect::Effect;
            // Neither expected coefficient is -2, so a step that never ran cannot pass for a
            // correct one.
            float seen = -2;
            int steps = 0;
            void Update() override {
                seen = GetCoeff();
                ++steps;
            }
        };
        auto fx = std::make_shared<CoeffProbe>(c.time, false);
        proc->AddEffect(fx);
        // The second frame would reveal an effect that is stepped again after its end.
        Frames(2);
        EXPECT_EQ(fx->steps, 1) << c.time;
        EXPECT_EQ(fx->seen, c.coeffInStep) << c.time;
        EXPECT_FALSE(proc->HasEffects());
    }
}

TEST_F(EffectProcTest, CoefficientIsZeroBeforeStartAndWithoutDuration) {
    EXPECT_EQ(Effect(1.0f).GetCoeff(), 0.0f);
    Effect endless(-1.0f);
    // Started by hand and never queued, so the frames below only move the clock on.
    endless.Start();
    Frames(3);
    EXPECT_EQ(endless.GetCoeff(), 0.0f);
}

TEST_F(EffectProcTest, QueueQueriesAndClearing) {
    EXPECT_EQ(proc->BackEffect(), nullptr);
    // AddEffect hands back the effect it was given, which lets callers go on to set its target
    // name.
    auto fx = proc->AddEffect(std::make_shared<Probe>("A", 1.0f, false));
    EXPECT_EQ(proc->BackEffect(), fx);
    proc->ClearEffects();
    EXPECT_FALSE(proc->HasEffects());
}

TEST_F(EffectProcTest, NamedSubTargetIsFoundAmongDirectChildrenAndKept) {
    // A child of another name, so that the first search has something to pass over.
    scene.CreateObject("Body", object);
    Effect fx(1.0f);
    fx.SetTargetObj(object);
    fx.SetTargetObjName("Arm");
    // A failed search gives null and is not remembered, so a child that is created later can still
    // be found.
    EXPECT_EQ(fx.GetTargetObj(), nullptr);
    platform::GameObject* arm = scene.CreateObject("Arm", object);
    EXPECT_EQ(fx.GetTargetObj(), arm) << "searched again on the next call";
    arm->SetName("Renamed");
    EXPECT_EQ(fx.GetTargetObj(), arm) << "kept once found";
}

TEST_F(EffectProcTest, ClearingTheQueueFromInsideAStepIsSafe) {
    // The queue holds the only lasting reference to this effect, so clearing it from Update would
    // destroy the effect in the middle of its own step unless the stepping code keeps a reference.
    struct Clearer : Effect {
        EffectProc* owner;
        Clearer(EffectProc* p) : Effect(1.0f, true), owner(p) {}
        void Update() override { owner->ClearEffects(); }
    };
    proc->AddEffect(std::make_shared<Clearer>(proc));
    // The Clearer lets the next effect run alongside, so B is in line for the same pass when the
    // queue is emptied under it.
    proc->AddEffect(std::make_shared<Probe>("B", 1.0f, false));
    Frames(2);
    EXPECT_FALSE(proc->HasEffects());
}

}  // namespace
