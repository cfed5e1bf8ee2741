/*
 * Checks what the physics world contains as objects are switched on and off, copied, changed and
 * destroyed. Tests change the scene, call Settle or Step so that the world catches up, and then
 * compare its object count or the calls recorded by ContactLog. A body and its collider count as
 * one world object, and a collider without a body counts as one too. One suite makes such changes
 * from inside a contact callback, to see who is still called afterwards.
 */
#include "PhysicsScene.hpp"

namespace platform::testing {
namespace {

using MembershipTest = PhysicsScene;

TEST_F(MembershipTest, InactiveObjectsAreNotInTheWorldAndReactivationAddsThemBack) {
    GameObject* ring = scene.CreateObject("ring");
    for (int i = 0; i < 3; ++i) Make(Shape::Box, {3.0f * i, 0, 0}, ring);
    GameObject* ball = Make(Shape::Sphere, {0, 5, 0});
    AddBody(ball);
    Settle();
    EXPECT_EQ(world().objectCount(), 4);

    // Deactivating the parent must take its three boxes out with it, which leaves the ball alone.
    ring->SetActive(false);
    Settle();
    EXPECT_EQ(world().objectCount(), 1);
    ball->SetActive(false);
    Settle();
    EXPECT_EQ(world().objectCount(), 0);

    ring->SetActive(true);
    ball->SetActive(true);
    Settle();
    EXPECT_EQ(world().objectCount(), 4);
    // Lands on the middle box, which is centred at x = 3, and overlaps it by 0.1; the neighbours
    // at 0 and 6 are out of reach.
    ball->GetComponent<RigidBody>()->MovePosition({3, 0.9f, 0});
    Step(2);
    EXPECT_EQ(LogOf(ball).collisionEnters, 1) << "the re-added colliders take part again";
}

TEST_F(MembershipTest, CopiesGetTheirOwnBulletObjects) {
    GameObject* trigger = Make(Shape::Box, {0, 0, 0});
    ColliderOf(trigger).SetTrigger(true);
    GameObject* prototype = Make(Shape::Sphere, {0, 0, 0});
    // The prototype sits right inside the trigger, so if it were in the world despite being
    // inactive, the counts at the end would show it.
    prototype->SetActive(false);
    RigidBody* prototypeBody = AddBody(prototype);
    prototypeBody->SetConstraints(RigidbodyConstraints::FreezeRotation);
    Settle();
    ASSERT_EQ(world().objectCount(), 1);

    std::vector<GameObject*> copies;
    for (float x : {-3.0f, 3.0f}) {
        GameObject* copy = scene.Instantiate(*prototype);
        copy->transform().SetLocalPosition({x, 0, 0});
        copy->SetActive(true);
        copies.push_back(copy);
    }
    Settle();
    EXPECT_EQ(world().objectCount(), 3);
    for (GameObject* copy : copies) {
        RigidBody* body = copy->GetComponent<RigidBody>();
        EXPECT_TRUE(body->isInWorld());
        EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezeRotation);
        EXPECT_EQ(body->colliders().size(), 1u);
        // Moves the copies from -3 and 3 to -0.75 and 0.75. Each reaches 0.25 into the trigger,
        // while 1.5 between their centres keeps the two spheres from touching one another.
        body->MovePosition({copy->transform().position().x * 0.25f, 0, 0});
    }
    Step(2);
    EXPECT_EQ(LogOf(trigger).triggerEnters, 2);
    for (GameObject* copy : copies) EXPECT_EQ(LogOf(copy).triggerEnters, 1);
    EXPECT_FALSE(prototypeBody->isInWorld());
    EXPECT_EQ(LogOf(prototype).calls(), 0);

    scene.DestroyImmediate(copies[0]);
    Settle();
    EXPECT_EQ(world().objectCount(), 2);
}

// One change made in the middle of contact delivery, with the calls expected after it. The first
// listener on the trigger makes the change, so both flags concern listeners whose turn comes
// later.
struct Removal {
    const char* name;
    // What the first listener on the trigger does when the sphere enters.
    std::function<void(Scene&, GameObject* trigger, GameObject* sphere)> act;
    bool triggerHearsAgain;  // the second listener on the trigger is still called
    // Whether the sphere's own listener is still called for this pair.
    bool sphereHears;
};

class RemovalInAHook : public PhysicsScene, public ::testing::WithParamInterface<Removal> {};

TEST_P(RemovalInAHook, StopsFurtherCallsToWhatWasRemoved) {
    // Made first, so that its side of the pair is called first.
    GameObject* trigger = Make(Shape::Box, {0, 0, 0});
    ColliderOf(trigger).SetTrigger(true);
    // Kept outside the components, because an action may destroy a ContactLog before the counts
    // are read.
    int secondCalls = 0;
    int sphereCalls = 0;
    trigger->AddComponent<ContactLog>()->tally = &secondCalls;
    GameObject* sphere = Make(Shape::Sphere, {0, 0.9f, 0});
    LogOf(sphere).tally = &sphereCalls;
    AddBody(sphere, true);
    // Captures locals by reference, which works because the steps that call the hook run within
    // this test.
    LogOf(trigger).onContact = [&] { GetParam().act(scene, trigger, sphere); };
    Step(4);

    EXPECT_EQ(secondCalls, GetParam().triggerHearsAgain ? 1 : 0);
    EXPECT_EQ(sphereCalls, GetParam().sphereHears ? 1 : 0);
}

// Removing either object at once, or disabling the trigger's collider, ends the pair for both
// sides. Destroy waits for the end of the frame, so the calls already due still arrive. Losing
// only the body leaves the sphere's collider and listener in place, and both are still called.
const Removal kRemovals[] = {
    {"DestroyOwnObjectNow", [](Scene& s, GameObject* t, GameObject*) { s.DestroyImmediate(t); },
     false, false},
    {"DestroyOtherObjectNow", [](Scene& s, GameObject*, GameObject* b) { s.DestroyImmediate(b); },
     false, false},
    {"DestroyOwnObjectAtFrameEnd", [](Scene& s, GameObject* t, GameObject*) { s.Destroy(t); }, true,
     true},
    {"DisableOwnCollider",
     [](Scene&, GameObject* t, GameObject*) { ColliderOf(t).SetEnabled(false); }, false, false},
    {"DestroyOtherBody",
     [](Scene& s, GameObject*, GameObject* b) { s.DestroyImmediate(b->GetComponent<RigidBody>()); },
     true, true},
};

INSTANTIATE_TEST_SUITE_P(Ways, RemovalInAHook, ::testing::ValuesIn(kRemovals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MembershipTest, ABodyTakesOverCollidersWhicheverIsEnabledFirst) {
    // Runs both orders in one scene, so each round has to end with an empty world for the next
    // round's counts to hold.
    for (bool bodyFirst : {false, true}) {
        SCOPED_TRACE(bodyFirst);
        GameObject* object = scene.CreateObject("ball");
        RigidBody* body = nullptr;
        if (bodyFirst) body = AddBody(object);
        auto* collider = object->AddComponent<SphereCollider>();
        if (!bodyFirst) body = AddBody(object);
        Settle();
        EXPECT_EQ(collider->attachedRigidbody(), body);
        Settle();
        // The collider must not stay behind as a static object of its own beside the body, which
        // would make this 2.
        EXPECT_EQ(world().objectCount(), 1);

        body->SetEnabled(false);
        Settle();
        EXPECT_EQ(collider->attachedRigidbody(), nullptr) << "without its body it is static";
        Settle();
        // Still one object: the collider remains in the world by itself after its body is
        // disabled.
        EXPECT_EQ(world().objectCount(), 1);
        body->SetEnabled(true);
        Settle();
        EXPECT_EQ(collider->attachedRigidbody(), body);
        scene.DestroyImmediate(object);
        Settle();
        EXPECT_EQ(world().objectCount(), 0);
    }
}

TEST_F(MembershipTest, ChangingAShapeInTheWorldTakesEffectAtTheNextStep) {
    GameObject* box = Make(Shape::Box, {0, 0, 0});
    GameObject* ball = Make(Shape::Sphere, {0, 2, 0});
    AddBody(ball);
    Step();
    ASSERT_EQ(LogOf(ball).calls(), 0);
    // The ball's lowest point drops from 2 - 0.5 = 1.5 to 2 - 1.6 = 0.4, below the box top at 0.5,
    // so it touches without having been moved.
    ball->GetComponent<SphereCollider>()->SetRadius(1.6f);
    Step();
    EXPECT_EQ(LogOf(ball).collisionEnters, 1);
    box->GetComponent<BoxCollider>()->SetSize({0.1f, 0.1f, 0.1f});
    ball->GetComponent<RigidBody>()->SetVelocity({0, 0, 0});
    // The contact may have moved the ball, so its place and speed are reset. The lowest point is
    // again at 0.4, while the box top is now at 0.05.
    ball->GetComponent<RigidBody>()->SetPosition({0, 2, 0});
    int calls = LogOf(ball).calls();
    Step(2);
    EXPECT_EQ(LogOf(ball).calls(), calls) << "the shrunken box is out of reach";
}

TEST_F(MembershipTest, MeshDataIsCheckedAndSharedByCopies) {
    // Two indices do not make up a triangle.
    EXPECT_THROW(CollisionMesh({{0, 0, 0}}, {0, 0}), std::invalid_argument);
    // The index count is right this time, but index 1 points past the only vertex.
    EXPECT_THROW(CollisionMesh({{0, 0, 0}}, {0, 0, 1}), std::invalid_argument);
    GameObject* piece = Make(Shape::Triangles, {0, 0, 0});
    GameObject* copy = scene.Instantiate(*piece);
    EXPECT_EQ(copy->GetComponent<MeshCollider>()->mesh(),
              piece->GetComponent<MeshCollider>()->mesh());
    Settle();
    // Sharing the mesh data does not merge the colliders: each object has its own entry in the
    // world.
    EXPECT_EQ(world().objectCount(), 2);
}

}  // namespace
}  // namespace platform::testing
