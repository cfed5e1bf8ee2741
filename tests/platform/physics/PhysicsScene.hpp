#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Scene.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/Collision.hpp"
#include "platform/physics/MeshCollider.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/physics/SphereCollider.hpp"

namespace platform::testing {

// Records the contact hooks an object's components receive.
class ContactLog : public Component {
  public:
    struct Seen {
        Collider* self = nullptr;
        Collider* other = nullptr;
        GameObject* object = nullptr;
        RigidBody* body = nullptr;
        Vector3 relativeVelocity{0, 0, 0};
        Vector3 normal{0, 0, 0};
        size_t points = 0;
    };

    void OnTriggerEnter(Collider& other) override {
        ++triggerEnters;
        if (tally) ++*tally;
        triggerOthers.push_back(&other);
        if (onContact) onContact();
    }
    void OnCollisionEnter(const Collision& collision) override {
        ++collisionEnters;
        Record(collision);
    }
    void OnCollisionStay(const Collision& collision) override {
        ++collisionStays;
        Record(collision);
    }

    int calls() const { return triggerEnters + collisionEnters + collisionStays; }

    int triggerEnters = 0;
    int collisionEnters = 0;
    int collisionStays = 0;
    size_t mostPoints = 0;
    std::vector<Collider*> triggerOthers;
    Seen last;
    std::function<void()> onContact;
    int* tally = nullptr;  // also counts every call, for logs that may be destroyed

  private:
    void Record(const Collision& collision) {
        if (tally) ++*tally;
        last = {collision.thisCollider,
                collision.collider,
                collision.gameObject,
                collision.rigidbody,
                collision.relativeVelocity,
                collision.contacts.empty() ? Vector3(0) : collision.contacts[0].normal,
                collision.contacts.size()};
        mostPoints = std::max(mostPoints, collision.contacts.size());
        if (onContact) onContact();
    }
};

// A unit cube (corners at +-0.5) as vertices and triangles.
inline std::shared_ptr<const CollisionMesh> CubeMesh() {
    std::vector<Vector3> vertices;
    for (int i = 0; i < 8; ++i) {
        vertices.emplace_back(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
    }
    std::vector<std::uint32_t> indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                          2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    return CollisionMesh::Make(std::move(vertices), std::move(indices));
}

inline ContactLog& LogOf(GameObject* object) {
    return *object->GetComponent<ContactLog>();
}
inline Collider& ColliderOf(GameObject* object) {
    return *object->GetComponent<Collider>();
}

enum class Shape { Sphere, Box, Hull, Triangles };

inline const char* ShapeName(Shape shape) {
    switch (shape) {
        case Shape::Sphere:
            return "sphere";
        case Shape::Box:
            return "box";
        case Shape::Hull:
            return "hull";
        case Shape::Triangles:
            return "triangles";
    }
    return "?";
}

// A scene with its physics world, stepped one fixed step per frame.
class PhysicsScene : public ::testing::Test {
  protected:
    PhysicsWorld& world() { return scene.Service<PhysicsWorld>(); }

    // Lets what was enabled since the last step enter the world, as the next step would.
    void Settle() { world().AdmitArrivals(); }
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) scene.Frame(Clock::kFixedDelta);
    }

    // An object at position with a collider of the given kind and unit size (a sphere of
    // radius 0.5, a cube of side 1), and a contact log.
    GameObject* Make(Shape shape, const Vector3& position, GameObject* parent = nullptr) {
        GameObject* object = scene.CreateObject(ShapeName(shape), parent);
        object->transform().SetLocalPosition(position);
        switch (shape) {
            case Shape::Sphere:
                object->AddComponent<SphereCollider>();
                break;
            case Shape::Box:
                object->AddComponent<BoxCollider>();
                break;
            case Shape::Hull:
                object->AddComponent<MeshCollider>(CubeMesh(), true);
                break;
            case Shape::Triangles:
                object->AddComponent<MeshCollider>(CubeMesh(), false);
                break;
        }
        object->AddComponent<ContactLog>();
        return object;
    }

    // Adds a dynamic body, without gravity unless asked.
    static RigidBody* AddBody(GameObject* object, bool gravity = false) {
        auto* body = object->AddComponent<RigidBody>();
        body->SetUseGravity(gravity);
        return body;
    }

    Scene scene;
};

}  // namespace platform::testing
