/*
 * Checks what Scene::Instantiate copies: the object tree, its components, its transforms and the
 * handles held by components. Templates are built in a scene and copied, and the copy is then
 * compared with the original, which must stay as it was. The last test makes sure that destroyed
 * copies do not pile up.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Scene.hpp"

using namespace platform;

namespace {

// Holds one handle into the copied tree, one out of it and a list of both kinds of component, so
// that each way of storing a reference is tried.
class Linker : public Component {
  public:
    Handle<GameObject> child;
    Handle<GameObject> outside;
    std::vector<Handle<Component>> peers;
    int awakeCount = 0;
    void Awake() override { ++awakeCount; }
};

class Tag : public Component {};

TEST(Clone, ReferencesIntoTheCopiedTreeAreRemappedAndOthersKept) {
    Scene scene;
    GameObject* outside = scene.CreateObject("outside");
    GameObject* templ = scene.CreateObject("ring");
    // Set before the components are added, because Awake would otherwise run on the template and
    // its count would not stay at 0.
    templ->SetActive(false);
    GameObject* piece = scene.CreateObject("piece", templ);
    auto* tag = piece->AddComponent<Tag>();
    auto* linker = templ->AddComponent<Linker>();
    linker->child = piece;
    linker->outside = outside;
    // One peer sits on the child and the other is the linker itself, so handles inside a vector
    // and a reference to its own holder must both be remapped.
    linker->peers = {Handle<Component>(tag), Handle<Component>(linker)};

    GameObject* copy = scene.Instantiate(*templ);
    // The copy is activated explicitly, and its linker must then have woken exactly once.
    copy->SetActive(true);

    auto* copiedLinker = copy->GetComponent<Linker>();
    ASSERT_NE(copiedLinker, nullptr);
    GameObject* copiedPiece = copy->GetChild(0);
    EXPECT_NE(copiedPiece, piece);
    EXPECT_EQ(copiedLinker->child.get(), copiedPiece);
    EXPECT_EQ(copiedLinker->outside.get(), outside);
    ASSERT_EQ(copiedLinker->peers.size(), 2u);
    EXPECT_EQ(copiedLinker->peers[0].get(), copiedPiece->GetComponent<Tag>());
    EXPECT_EQ(copiedLinker->peers[1].get(), copiedLinker);
    EXPECT_EQ(linker->child.get(), piece) << "the original is untouched";
    EXPECT_EQ(copiedLinker->awakeCount, 1);
    EXPECT_EQ(linker->awakeCount, 0) << "an inactive template never wakes";
}

TEST(Clone, CopyKeepsLocalTransformNamesAndOrderUnderTheNewParent) {
    Scene scene;
    GameObject* templ = scene.CreateObject("t");
    templ->transform().SetLocalPosition({1, 2, 3});
    for (const char* name : {"a", "b", "c"}) scene.CreateObject(name, templ);
    GameObject* holder = scene.CreateObject("holder");
    holder->transform().SetLocalPosition({10, 0, 0});

    GameObject* copy = scene.Instantiate(*templ, holder);

    EXPECT_EQ(copy->parent(), holder);
    EXPECT_EQ(copy->transform().localPosition(), Vector3(1, 2, 3));
    // The local position is kept under the new parent, so the world position becomes 10 + 1 = 11
    // along x.
    EXPECT_EQ(copy->transform().position(), Vector3(11, 2, 3));
    ASSERT_EQ(copy->childCount(), 3u);
    EXPECT_EQ(copy->GetChild(2)->name(), "c");
}

TEST(Clone, RepeatedCopiesAndDestructionLeaveNoObjectsBehind) {
    Scene scene;
    GameObject* templ = scene.CreateObject("t");
    templ->SetActive(false);
    for (int i = 0; i < 10; ++i) scene.CreateObject("p", templ)->AddComponent<Tag>();
    // Taken after the template and its ten children exist, so only leftovers of the copies can
    // change it.
    const size_t before = scene.LiveObjectCount();
    for (int i = 0; i < 100; ++i) scene.Destroy(scene.Instantiate(*templ));
    // A frame runs before the count, so Destroy may put off the actual removal until then.
    scene.Frame(0.02f);
    EXPECT_EQ(scene.LiveObjectCount(), before);
}

}  // namespace
