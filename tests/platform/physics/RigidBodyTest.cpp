/*
 * Checks how pose, velocity and constraints pass between a rigid body, its object's transform and
 * the physics world. Each test builds objects with Make and AddBody, sets values, advances the
 * scene with Step and then compares the transform, the body or the contact log. The expected
 * numbers follow from the fixed step of 0.02 s: Step(50) is one second and Step(10) is 0.2 s. Two
 * parameterised suites run one ball through a table of cases.
 */
#include "PhysicsScene.hpp"

namespace platform::testing {
namespace {

using RigidBodyTest = PhysicsScene;

// The ball sits at its parent's origin, so parentOffset is also where it starts in the world. The
// drop is measured along -y.
struct Fall {
    const char* name;
    bool gravity;
    Vector3 parentOffset;
    float expectedDrop;  // after one second
};

class Falling : public PhysicsScene, public ::testing::WithParamInterface<Fall> {};

TEST_P(Falling, ABodyWritesItsWorldPoseIntoItsTransform) {
    GameObject* parent = scene.CreateObject("parent");
    parent->transform().SetLocalPosition(GetParam().parentOffset);
    GameObject* ball = Make(Shape::Sphere, {0, 0, 0}, parent);
    AddBody(ball, GetParam().gravity);
    Step(50);
    // One semi-implicit Euler step per 0.02 s: 9.81 * 0.02^2 * (50 * 51 / 2).
    Vector3 expected = GetParam().parentOffset - Vector3(0, GetParam().expectedDrop, 0);
    EXPECT_NEAR(ball->transform().position().x, expected.x, 1e-4f);
    EXPECT_NEAR(ball->transform().position().y, expected.y, 1e-3f);
    // The parent shifts only the world pose. Under {3, 1, 0} the ball ends at world y 1 - 5.0031 =
    // -4.0031, while its local y is -5.0031 as in the root case.
    EXPECT_NEAR(ball->transform().localPosition().y, -GetParam().expectedDrop, 1e-3f);
    EXPECT_NEAR(ball->GetComponent<RigidBody>()->position().y, expected.y, 1e-3f);
}

const Fall kFalls[] = {
    {"Root", true, {0, 0, 0}, 5.0031f},
    {"UnderAParent", true, {3, 1, 0}, 5.0031f},
    {"WithoutGravity", false, {0, 0, 0}, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, Falling, ::testing::ValuesIn(kFalls),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigidBodyTest, WorldGravityCanBeChanged) {
    world().SetGravity({1, 0, 0});
    GameObject* ball = Make(Shape::Sphere, {0, 0, 0});
    AddBody(ball, true);
    Step(50);
    // A gravity of 1 scales the fall down by 9.81: 0.02^2 * 1275 = 0.51 along x.
    EXPECT_NEAR(ball->transform().position().x, 5.0031f / 9.81f, 1e-3f);
    EXPECT_NEAR(ball->transform().position().y, 0, 1e-5f);
}

struct Freeze {
    const char* name;
    RigidbodyConstraints constraints;
    Vector3 moves;  // 1 on each axis the body still moves along
    bool turns;
};

class Constraints : public PhysicsScene, public ::testing::WithParamInterface<Freeze> {};

TEST_P(Constraints, FrozenAxesStayPut) {
    GameObject* ball = Make(Shape::Sphere, {0, 0, 0});
    RigidBody* body = AddBody(ball);
    body->SetConstraints(GetParam().constraints);
    body->SetVelocity({1, 1, 1});
    body->SetAngularVelocity({1, 2, 0});
    body->AddForce({0, 0, 50});
    // In 0.2 s a free axis covers about 0.2 at speed 1, above the limit of 0.15, and z goes
    // further through the force. The spin of sqrt(5), about 2.24 rad/s, gives a turn of about 0.45
    // rad.
    Step(10);
    Vector3 position = ball->transform().position();
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(axis);
        if (GetParam().moves[axis] > 0) {
            EXPECT_GT(position[axis], 0.15f);
        } else {
            // A frozen axis may not drift at all, not even z under the force, so the comparison is
            // exact.
            EXPECT_EQ(position[axis], 0);
        }
    }
    float turned = glm::angle(ball->transform().rotation());
    if (GetParam().turns) {
        EXPECT_GT(turned, 0.3f);
    } else {
        EXPECT_LT(turned, 1e-5f);
    }
}

const Freeze kFreezes[] = {
    {"None", RigidbodyConstraints::None, {1, 1, 1}, true},
    {"PositionX", RigidbodyConstraints::FreezePositionX, {0, 1, 1}, true},
    {"PositionXZ",
     RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ,
     {0, 1, 0},
     true},
    {"Rotation", RigidbodyConstraints::FreezeRotation, {1, 1, 1}, false},
    {"All", RigidbodyConstraints::FreezeAll, {0, 0, 0}, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, Constraints, ::testing::ValuesIn(kFreezes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigidBodyTest, AngularVelocityIsClampedToTheMaximum) {
    RigidBody* body = AddBody(Make(Shape::Sphere, {0, 0, 0}));
    body->SetAngularVelocity({0, 0, 600});
    // The limit already holds before any step: 600 reads back as 7, the maximum of a body that was
    // given no other.
    EXPECT_NEAR(glm::length(body->angularVelocity()), 7, 1e-4f);
    body->SetMaxAngularVelocity(100);
    body->SetAngularVelocity({600, 0, 0});
    Step();
    EXPECT_NEAR(body->angularVelocity().x, 100, 1e-3f);
}

TEST_F(RigidBodyTest, MovePositionArrivesInOneStepAndKeepsTheBodysOwnVelocity) {
    GameObject* ball = Make(Shape::Sphere, {0, 0, 0});
    RigidBody* body = AddBody(ball, true);
    body->SetVelocity({0, 0, 2});
    body->MovePosition({1, 2, 3});
    Step();
    EXPECT_NEAR(ball->transform().position().x, 1, 1e-4f);
    EXPECT_NEAR(ball->transform().position().y, 2, 1e-4f);
    EXPECT_NEAR(ball->transform().position().z, 3, 1e-4f);
    // The move covers 2 units of y in 0.02 s, a speed of 100, and gravity alone would add -0.196.
    // Neither may remain in the velocity afterwards; only the 2 along z set by the caller does.
    EXPECT_NEAR(body->velocity().z, 2, 1e-4f);
    EXPECT_NEAR(body->velocity().y, 0, 1e-4f);
}

TEST_F(RigidBodyTest, MovePositionIsStoppedByASolidWall) {
    Make(Shape::Box, {0, 0, 0});
    GameObject* ball = Make(Shape::Sphere, {0, 3, 0});
    RigidBody* body = AddBody(ball);
    // The targets go down to about y = -0.9, beyond the box's centre, so the ball would pass into
    // the box if moves ignored contacts.
    for (float y = 2.7f; y > -1; y -= 0.3f) {
        body->MovePosition({0, y, 0});
        Step();
    }
    // The box top at 0.5 and the radius of 0.5 put the touching height at 1, so 0.2 of overlap is
    // tolerated. A contact that lasts over many steps counts as one enter.
    EXPECT_GT(ball->transform().position().y, 0.8f);
    EXPECT_EQ(LogOf(ball).collisionEnters, 1);
}

TEST_F(RigidBodyTest, SettingThePositionTeleportsBodyAndTransformAtOnce) {
    GameObject* ball = Make(Shape::Sphere, {0, 0, 0});
    RigidBody* body = AddBody(ball, true);
    Step(5);
    body->SetPosition({4, 5, 6});
    // There is no step in between: body and transform must agree as soon as SetPosition returns.
    EXPECT_EQ(ball->transform().position(), Vector3(4, 5, 6));
    EXPECT_EQ(body->position(), Vector3(4, 5, 6));
    ball->transform().SetLocalPosition({-1, 0, 0});
    Step();
    EXPECT_NEAR(body->position().x, -1, 1e-5f) << "a transform change teleports the body";
}

TEST_F(RigidBodyTest, AKinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
    GameObject* paddle = Make(Shape::Box, {0, 0, 0});
    RigidBody* paddleBody = AddBody(paddle, true);
    paddleBody->SetKinematic(true);
    GameObject* ball = Make(Shape::Sphere, {1.2f, 0, 0});
    AddBody(ball);
    Step(2);
    EXPECT_EQ(paddle->transform().position(), Vector3(0, 0, 0)) << "no gravity on kinematic";
    for (int i = 1; i <= 10; ++i) {
        // Only the transform is moved. The gap starts at 1.2 - 0.5 - 0.5 = 0.2, so the paddle soon
        // meets the ball. It ends at x = 1 with its face at 1.5, which puts a touching ball at
        // 2.0; the limit of 1.8 allows some overlap.
        paddle->transform().SetLocalPosition({0.1f * i, 0, 0});
        Step();
    }
    EXPECT_GT(ball->transform().position().x, 1.8f);
    EXPECT_EQ(LogOf(ball).collisionEnters, 1);

    paddleBody->SetKinematic(false);
    // Gravity was switched on in AddBody and takes effect now: ten steps drop the paddle by 9.81 *
    // 0.02^2 * 55 = 0.216.
    Step(10);
    EXPECT_LT(paddle->transform().position().y, -0.1f) << "dynamic again, it falls";
}

TEST_F(RigidBodyTest, FrozenBodiesMeetOnlyBodiesThatCanMove) {
    GameObject* a = Make(Shape::Box, {0, 0, 0});
    // Cubes of side 1 at a distance of 0.9 overlap by 0.1, so there is a contact to find once the
    // pair is tested.
    GameObject* b = Make(Shape::Box, {0.9f, 0, 0});
    for (GameObject* piece : {a, b}) {
        AddBody(piece, true)->SetConstraints(RigidbodyConstraints::FreezeAll);
    }
    Step(3);
    EXPECT_EQ(LogOf(a).calls(), 0) << "two pieces side by side do not test each other";
    EXPECT_EQ(b->transform().position(), Vector3(0.9f, 0, 0));

    // Only b is released. One body that can move is enough for the pair to be tested, and the
    // frozen a hears of it too.
    b->GetComponent<RigidBody>()->SetConstraints(RigidbodyConstraints::None);
    Step();
    EXPECT_EQ(LogOf(a).collisionEnters, 1) << "let go, it meets its neighbour";
}

TEST_F(RigidBodyTest, ValuesSetOutOfTheWorldApplyWhenTheBodyEnters) {
    GameObject* holder = scene.CreateObject("holder");
    holder->SetActive(false);
    GameObject* ball = Make(Shape::Sphere, {0, 0, 0}, holder);
    RigidBody* body = AddBody(ball);
    // The inactive holder keeps the body out of the world, so the component has to hold this
    // velocity until activation. Then 5 * 0.2 s gives z = 1.
    body->SetVelocity({0, 0, 5});
    EXPECT_FALSE(body->isInWorld());
    holder->SetActive(true);
    Step(10);
    EXPECT_NEAR(ball->transform().position().z, 1, 1e-4f);
}

}  // namespace
}  // namespace platform::testing
