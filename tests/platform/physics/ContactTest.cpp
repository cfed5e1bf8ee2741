/*
 * Checks which contact callbacks the physics world delivers, to whom and how often. A typical test
 * makes objects through the PhysicsScene fixture, advances the world with Step and then reads the
 * counts that each object's ContactLog has gathered. Parameterized suites repeat one scenario over
 * shape pairs, ways of disabling a collider and ways of moving one. Boxes here have sides of 1 and
 * spheres a radius of 0.5 unless scaled, so small offsets in the positions decide whether two
 * shapes touch.
 */
#include <cmath>

#include "PhysicsScene.hpp"
#include "platform/core/Log.hpp"

namespace platform::testing {
namespace {

struct Pairing {
    Shape mover;
    Shape target;
    Vector3 rest;  // where the mover ends up, overlapping the target at the origin
};

// GoogleTest needs a distinct name for each case of a suite, and the two shapes together tell the
// pairings apart.
std::string PairingName(const ::testing::TestParamInfo<Pairing>& info) {
    return std::string(ShapeName(info.param.mover)) + "_into_" + ShapeName(info.param.target);
}

// Mover positions that overlap the unit target: face on, and where Bullet reports several
// points (box faces; a sphere in a corner of the hollow triangle cube touches three sides).
const Pairing kPairings[] = {
    {Shape::Sphere, Shape::Box, {0, 0.95f, 0}},
    {Shape::Sphere, Shape::Hull, {0, 0.95f, 0}},
    {Shape::Sphere, Shape::Triangles, {0.1f, 0.1f, 0.1f}},
    {Shape::Box, Shape::Box, {0, 0.97f, 0}},
    {Shape::Box, Shape::Triangles, {0.2f, 0.97f, 0.2f}},
};

class TriggerPairing : public PhysicsScene, public ::testing::WithParamInterface<Pairing> {};

TEST_P(TriggerPairing, AMoverGetsOneEnterPerPairWhileItStaysInside) {
    GameObject* target = Make(GetParam().target, {0, 0, 0});
    ColliderOf(target).SetTrigger(true);
    // Starts 3 above the resting place, for example at 3.95 for a rest of 0.95, so the first step
    // passes without contact and the enter comes from the move.
    GameObject* mover = Make(GetParam().mover, GetParam().rest + Vector3(0, 3, 0));
    RigidBody* body = AddBody(mover);
    Step();
    body->MovePosition(GetParam().rest);
    Step(20);

    for (GameObject* side : {target, mover}) {
        SCOPED_TRACE(side->name());
        EXPECT_EQ(LogOf(side).triggerEnters, 1);
        // The sum is zero only if both counts are, as neither can be negative: a trigger pair must
        // not show up as a collision as well.
        EXPECT_EQ(LogOf(side).collisionEnters + LogOf(side).collisionStays, 0);
    }
    EXPECT_EQ(LogOf(target).triggerOthers[0], &ColliderOf(mover));
    EXPECT_EQ(LogOf(mover).triggerOthers[0], &ColliderOf(target));
    // The mover still overlaps the trigger after 20 steps, so a solid response would have changed
    // its height.
    EXPECT_NEAR(body->position().y, GetParam().rest.y, 1e-3f) << "a trigger does not push";
}

INSTANTIATE_TEST_SUITE_P(Shapes, TriggerPairing, ::testing::ValuesIn(kPairings), PairingName);

class SolidPairing : public PhysicsScene, public ::testing::WithParamInterface<Pairing> {};

TEST_P(SolidPairing, ARestingMoverEntersOnceThenStaysEveryStep) {
    GameObject* target = Make(GetParam().target, {0, 0, 0});
    // Only the height of the rest position is used. A box starts at 0.97 + 0.3 = 1.27 and drops
    // onto the target, while the sphere paired with the triangle cube starts at 0.1 + 0.3 = 0.4,
    // already inside it.
    GameObject* mover = Make(GetParam().mover, {0, GetParam().rest.y + 0.3f, 0});
    AddBody(mover, true);
    int firstTouch = -1;
    for (int step = 0; step < 60; ++step) {
        Step();
        // Keeps the index of the first step that brought a call; later steps leave it alone.
        if (firstTouch < 0 && LogOf(mover).calls() > 0) firstTouch = step;
    }
    ASSERT_GE(firstTouch, 0);
    // Counts the first touching step too. With a first touch at step 14, 60 - 14 = 46 steps touch:
    // one enter and 45 stays. A contact that broke and came back would upset both numbers.
    int touchingSteps = 60 - firstTouch;
    for (GameObject* side : {target, mover}) {
        SCOPED_TRACE(side->name());
        EXPECT_EQ(LogOf(side).collisionEnters, 1);
        EXPECT_EQ(LogOf(side).collisionStays, touchingSteps - 1);
        EXPECT_EQ(LogOf(side).triggerEnters, 0);
    }
    if (GetParam().mover == Shape::Box) {
        EXPECT_GE(LogOf(mover).mostPoints, 2u) << "one pair, several contact points";
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, SolidPairing, ::testing::ValuesIn(kPairings), PairingName);

using ContactTest = PhysicsScene;

TEST_F(ContactTest, SwitchingTheSphereToATriggerMakesTheNextContactATriggerContact) {
    GameObject* box = Make(Shape::Box, {0, 0, 0});
    GameObject* sphere = Make(Shape::Sphere, {0, 1.2f, 0});
    RigidBody* body = AddBody(sphere, true);
    Step(40);
    ASSERT_EQ(LogOf(sphere).collisionEnters, 1);
    int stays = LogOf(sphere).collisionStays;
    // Makes sure the sphere has settled into a lasting contact before the switch, or the unchanged
    // stay count below would prove little.
    ASSERT_GT(stays, 10);

    // Held where it rests, so that the pair keeps touching through the switches.
    body->SetUseGravity(false);
    // Without gravity a leftover velocity could still carry the sphere off the box, so it is
    // cleared as well.
    body->SetVelocity({0, 0, 0});
    ColliderOf(sphere).SetTrigger(true);
    Step();
    for (GameObject* side : {box, sphere}) {
        SCOPED_TRACE(side->name());
        EXPECT_EQ(LogOf(side).triggerEnters, 1);
        // The stay count must stand still: the step after the switch belongs to the trigger
        // contact alone.
        EXPECT_EQ(LogOf(side).collisionStays, stays);
    }
    Step(5);
    EXPECT_EQ(LogOf(sphere).triggerEnters, 1) << "a trigger contact is reported once";

    ColliderOf(sphere).SetTrigger(false);
    Step();
    EXPECT_EQ(LogOf(sphere).collisionEnters, 2) << "solid again: a new collision begins";
    EXPECT_EQ(LogOf(box).collisionEnters, 2);
}

// The complement of TriggerPairing, where the resting target is the trigger: here the moving
// sphere is, and the plain box must still hear a trigger enter.
TEST_F(ContactTest, EitherColliderBeingATriggerMakesATriggerContact) {
    GameObject* box = Make(Shape::Box, {0, 0, 0});
    GameObject* sphere = Make(Shape::Sphere, {0, 0.9f, 0});
    AddBody(sphere);
    ColliderOf(sphere).SetTrigger(true);
    Step(3);
    EXPECT_EQ(LogOf(box).triggerEnters, 1);
    EXPECT_EQ(LogOf(box).collisionEnters, 0);
}

// One way to silence a collider and bring it back. Both functions receive the same two objects and
// act on the one they need; the name becomes the test's suffix.
struct Silence {
    const char* name;
    // Takes a collider out of play before the sphere reaches the trigger.
    std::function<void(GameObject* sphere, GameObject* trigger)> disable;
    // Undoes disable while the two shapes already overlap, so the enter has to come from the
    // return and not from movement.
    std::function<void(GameObject* sphere, GameObject* trigger)> restore;
};

class DisabledCollider : public PhysicsScene, public ::testing::WithParamInterface<Silence> {};

TEST_P(DisabledCollider, ReportsNothingUntilItIsBack) {
    GameObject* trigger = Make(Shape::Box, {0, 0, 0});
    ColliderOf(trigger).SetTrigger(true);
    GameObject* sphere = Make(Shape::Sphere, {0, 3, 0});
    RigidBody* body = AddBody(sphere);
    GetParam().disable(sphere, trigger);
    // Puts the sphere 0.2 deep into the box: its lowest point is 0.8 - 0.5 = 0.3 and the box top
    // is at 0.5.
    body->MovePosition({0, 0.8f, 0});
    Step(10);
    EXPECT_EQ(LogOf(trigger).calls(), 0);
    EXPECT_EQ(LogOf(sphere).calls(), 0);

    GetParam().restore(sphere, trigger);
    Step(2);
    EXPECT_EQ(LogOf(trigger).triggerEnters, 1);
    EXPECT_EQ(LogOf(sphere).triggerEnters, 1);
}

const Silence kSilences[] = {
    {"TriggerDisabled", [](GameObject*, GameObject* t) { ColliderOf(t).SetEnabled(false); },
     [](GameObject*, GameObject* t) { ColliderOf(t).SetEnabled(true); }},
    {"SphereColliderDisabled", [](GameObject* s, GameObject*) { ColliderOf(s).SetEnabled(false); },
     [](GameObject* s, GameObject*) { ColliderOf(s).SetEnabled(true); }},
    {"TriggerObjectInactive", [](GameObject*, GameObject* t) { t->SetActive(false); },
     [](GameObject*, GameObject* t) { t->SetActive(true); }},
};

INSTANTIATE_TEST_SUITE_P(Ways, DisabledCollider, ::testing::ValuesIn(kSilences),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContactTest, DisablingATouchingColliderEndsItsReportsAndReenablingEntersAgain) {
    GameObject* box = Make(Shape::Box, {0, 0, 0});
    GameObject* sphere = Make(Shape::Sphere, {0, 1.2f, 0});
    AddBody(sphere, true);
    Step(40);
    ASSERT_EQ(LogOf(box).collisionEnters, 1);
    ColliderOf(box).SetEnabled(false);
    // Read after the collider is disabled, so that the comparison covers just the three steps that
    // follow.
    int calls = LogOf(box).calls();
    Step(3);
    EXPECT_EQ(LogOf(box).calls(), calls);

    // The sphere fell meanwhile; put it back on the box.
    sphere->GetComponent<RigidBody>()->SetPosition({0, 0.99f, 0});
    ColliderOf(box).SetEnabled(true);
    Step();
    EXPECT_EQ(LogOf(box).collisionEnters, 2);
}

// One way of changing where a collider without a body sits in the world: through its own transform
// or through its parent's.
struct Approach {
    const char* name;
    // Changes the trigger's transform chain so that it reaches the sphere at (2, 0, 0).
    std::function<void(GameObject* pivot, GameObject* trigger)> reach;
};

class KinematicCollider : public PhysicsScene, public ::testing::WithParamInterface<Approach> {};

// The trigger has no body, so the world must pick up its new place from the transform. The sphere
// spans x from 1.5 to 2.5 and the trigger ends at 0.5, which leaves them apart until reach runs.
TEST_P(KinematicCollider, FollowsItsTransformOntoARestingSphere) {
    GameObject* pivot = scene.CreateObject("pivot");
    GameObject* trigger = Make(Shape::Box, {0, 0, 0}, pivot);
    ColliderOf(trigger).SetTrigger(true);
    GameObject* sphere = Make(Shape::Sphere, {2, 0, 0});
    AddBody(sphere);
    Step(3);
    ASSERT_EQ(LogOf(sphere).calls(), 0);

    GetParam().reach(pivot, trigger);
    Step();
    EXPECT_EQ(LogOf(sphere).triggerEnters, 1);
    EXPECT_EQ(LogOf(trigger).triggerEnters, 1);
}

const Approach kApproaches[] = {
    {"OwnPosition",
     [](GameObject*, GameObject* t) {
         // The box now ends at 1.2 + 0.5 = 1.7, past the sphere's near side at 1.5.
         t->transform().SetLocalPosition({1.2f, 0, 0});
     }},
    {"TurningParent",
     [](GameObject* p, GameObject* t) {
         // The offset along z alone does not reach the sphere; the parent's quarter turn about y
         // swings it from (0, 0, 2) to (2, 0, 0).
         t->transform().SetLocalPosition({0, 0, 2});
         p->transform().SetLocalEulerAngles({0, 90, 0});
     }},
    {"ParentScale",
     [](GameObject* p, GameObject*) {
         // The half width grows to 3.2 * 0.5 = 1.6, which overlaps the sphere by 0.1 although the
         // centre stays put.
         p->transform().SetLocalScale({3.2f, 1, 1});
     }},
};

INSTANTIATE_TEST_SUITE_P(Ways, KinematicCollider, ::testing::ValuesIn(kApproaches),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContactTest, ACollisionDescribesTheOtherSideFromEachSide) {
    GameObject* box = Make(Shape::Box, {0, 0, 0});
    GameObject* sphere = Make(Shape::Sphere, {0, 1.5f, 0});
    RigidBody* body = AddBody(sphere, true);
    while (LogOf(sphere).collisionEnters == 0 && scene.clock().frameCount() < 100) Step();
    // Stepping stops at the first enter, so the last report still holds the speed of the impact.
    // The frame limit ends the loop if no contact ever comes.
    ASSERT_EQ(LogOf(sphere).collisionEnters, 1);

    const auto& seenBySphere = LogOf(sphere).last;
    const auto& seenByBox = LogOf(box).last;
    EXPECT_EQ(seenBySphere.self, &ColliderOf(sphere));
    EXPECT_EQ(seenBySphere.other, &ColliderOf(box));
    EXPECT_EQ(seenBySphere.object, box);
    // The box has no body, so the sphere is told of a collider and an object but a null body.
    EXPECT_EQ(seenBySphere.body, nullptr);
    EXPECT_EQ(seenByBox.other, &ColliderOf(sphere));
    EXPECT_EQ(seenByBox.body, body);
    EXPECT_GE(seenBySphere.points, 1u);
    // The normal points from the other collider towards the one being told, so the two sides see
    // opposite signs.
    EXPECT_NEAR(seenBySphere.normal.y, 1, 1e-3f) << "the box pushes the sphere up";
    EXPECT_NEAR(seenByBox.normal.y, -1, 1e-3f);
    // Relative velocity is the other side's minus one's own: for a sphere falling at 3, the sphere
    // sees 0 - (-3) = 3 and the box sees -3.
    EXPECT_GT(seenBySphere.relativeVelocity.y, 1) << "the box comes up at the falling sphere";
    EXPECT_LT(seenByBox.relativeVelocity.y, -1);
}

TEST_F(ContactTest, AColliderBelowABodyMovesWithItAndReportsToBothObjects) {
    GameObject* floor = Make(Shape::Box, {0, -1, 0});
    floor->transform().SetLocalScale({10, 1, 10});
    GameObject* carrier = scene.CreateObject("carrier");
    carrier->transform().SetLocalPosition({0, 2, 0});
    auto* carrierLog = carrier->AddComponent<ContactLog>();
    // The foot hangs 1 to the side of the carrier, so without frozen rotation the carrier would
    // tip over it and the heights below would not hold.
    AddBody(carrier, true)->SetConstraints(RigidbodyConstraints::FreezeRotation);
    GameObject* foot = Make(Shape::Sphere, {1, -0.5f, 0}, carrier);
    Step(60);

    EXPECT_EQ(LogOf(foot).collisionEnters, 1);
    EXPECT_EQ(carrierLog->collisionEnters, 1);
    EXPECT_EQ(LogOf(floor).last.other, &ColliderOf(foot));
    // The floor's top is at -1 + 0.5 = -0.5, so the foot's centre rests at 0 and the carrier, 0.5
    // above the foot, at 0.5.
    EXPECT_NEAR(foot->transform().position().y, 0, 0.05f) << "the foot rests on the floor";
    EXPECT_NEAR(carrier->transform().position().y, 0.5f, 0.05f);
}

TEST_F(ContactTest, AnExceptionInAHookEndsThatHookOnly) {
    GameObject* trigger = Make(Shape::Box, {0, 0, 0});
    ColliderOf(trigger).SetTrigger(true);
    LogOf(trigger).onContact = [] { throw std::runtime_error("boom"); };
    // Added after the log whose hook throws, so its count shows whether the remaining listeners on
    // the same object are still called.
    auto* second = trigger->AddComponent<ContactLog>();
    GameObject* sphere = Make(Shape::Sphere, {0, 0.9f, 0});
    AddBody(sphere);
    auto previous = Log::SetSink([](LogLevel, std::string_view) {});
    Step();
    // The earlier sink is put back before the checks, so the silence covers only the step that
    // throws.
    Log::SetSink(previous);
    EXPECT_EQ(second->triggerEnters, 1);
    EXPECT_EQ(LogOf(sphere).triggerEnters, 1);
}

}  // namespace
}  // namespace platform::testing
