/*
 * Checks what Instantiate does with a hierarchy: which fields and references it carries over, when
 * the lifecycle hooks run, where the copy is placed and what it leaves out. The field tests build
 * originals in code, while the hook tests load a template whose Tracer components log their
 * creation and enabling in a shared trace. That trace has to be empty before the copy is made, as
 * whole sequences are compared.
 */
#include <gtest/gtest.h>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/Resources.h"
#include "platform/assets/DataLayerTestTypes.h"
#include "platform/assets/TempAssets.h"
#include "platform/reflection/Value.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using namespace Platform;
using namespace DataLayerTest;
using Testing::LogCapture;
using Testing::RT;

namespace {

// Passing false keeps the local placement, so a new child sits at its parent's origin: under a
// parent at (10, 0, 0) its world position is (10, 0, 0).
SceneObject* Child(SceneObject* parent, const std::string& name) {
    SceneObject* o = SceneObject::Create(name);
    o->GetTransform()->SetParent(parent->GetTransform(), false);
    return o;
}

// Indexes count from 0 and include inactive children, so index 1 of the template copy is the
// inactive C2.
SceneObject* ChildOf(const SceneObject* o, int i) { return o->GetTransform()->GetChild(i)->GetSceneObject(); }

TEST(Instantiate, CopiesFieldsAndPointsInnerReferencesAtTheCopies) {
    SceneObject* outside = SceneObject::Create("Outside");
    auto* outsideProbe = outside->AddComponent<Probe>();
    SceneObject* root = SceneObject::Create("Root");
    SceneObject* child = Child(root, "Child");
    auto* a = root->AddComponent<Probe>();
    auto* b = child->AddComponent<Probe>();
    a->count = 4;
    a->title = "a";
    // An empty string is not the same as no value, and the copy must keep that difference.
    a->note = "";
    a->offset = {1, 2, 3};
    a->labels = {"x", "y"};
    a->bits = {true, false};
    a->peer = b;
    a->other = child;
    a->anchor = child->GetTransform();
    a->prefab = outside;
    // Covers three kinds of target in one list: a component on a child, one outside the hierarchy
    // and the owner itself.
    a->peers = {b, outsideProbe, a};
    a->cargo = {{"coal", 1, root}, {"mail", 2, outside}};
    b->peer = outsideProbe;

    SceneObject* copy = Instantiate(root);
    ASSERT_NE(copy, nullptr);
    // Only the root's name gets the suffix; the child keeps its own.
    EXPECT_EQ(copy->Name(), "Root(Clone)");
    SceneObject* childCopy = ChildOf(copy, 0);
    EXPECT_EQ(childCopy->Name(), "Child");
    auto* a2 = copy->GetComponent<Probe>();
    auto* b2 = childCopy->GetComponent<Probe>();
    ASSERT_TRUE(a2 && b2);
    EXPECT_NE(a2, a);

    EXPECT_EQ(a2->count, 4);
    EXPECT_EQ(a2->title, "a");
    EXPECT_EQ(a2->note, std::optional<std::string>(""));
    EXPECT_EQ(a2->offset, Vector3(1, 2, 3));
    EXPECT_EQ(a2->labels, a->labels);
    EXPECT_EQ(a2->bits, a->bits);
    // Inside the copied hierarchy: the copies; outside: as they were.
    EXPECT_EQ(a2->peer.Get(), b2);
    EXPECT_EQ(a2->other.Get(), childCopy);
    EXPECT_EQ(a2->anchor.Get(), childCopy->GetTransform());
    EXPECT_EQ(a2->prefab.Get(), outside);
    ASSERT_EQ(a2->peers.size(), 3u);
    EXPECT_EQ(a2->peers[0].Get(), b2);
    EXPECT_EQ(a2->peers[1].Get(), outsideProbe);
    EXPECT_EQ(a2->peers[2].Get(), a2);
    EXPECT_EQ(a2->cargo[0].target.Get(), copy);
    EXPECT_EQ(a2->cargo[1].target.Get(), outside);
    EXPECT_EQ(a2->cargo[1].kind, "mail");
    EXPECT_EQ(b2->peer.Get(), outsideProbe);
    // The original is untouched.
    EXPECT_EQ(a->peer.Get(), b);
    EXPECT_EQ(a->cargo[0].target.Get(), root);
}

// A template with two tracers on its root and two children, the first with a child of its own.
class InstantiateHooks : public ::testing::Test {
protected:
    void SetUp() override {
        assets.Write("Resources/Tree.template.json", R"({"format": "template", "root": {"name": "Tree",
          "components": [{"type": "DataLayerTest::Tracer", "fields": {"label": "r1"}},
                         {"type": "DataLayerTest::Probe", "fields": {"count": 9}},
                         {"type": "DataLayerTest::Tracer", "fields": {"label": "r2"}}],
          "children": [
            {"name": "C1", "components": [{"type": "DataLayerTest::Tracer", "fields": {"label": "c1"}}],
             "children": [{"name": "C1a", "components": [{"type": "DataLayerTest::Tracer", "fields": {"label": "c1a"}}]}]},
            {"name": "C2", "active": false, "components": [{"type": "DataLayerTest::Tracer", "fields": {"label": "c2"}}]},
            {"name": "C3", "components": [{"type": "DataLayerTest::Tracer", "fields": {"label": "c3"}}]}]}})");
        // Nothing clears the trace between loading and copying, so the exact sequences below also
        // show that loading a template runs no hooks. A failed ASSERT here keeps the test body
        // from running.
        Tracer::Trace().clear();
        tree = Resources::LoadTemplate("Tree");
        ASSERT_NE(tree, nullptr);
    }
    Testing::TempAssets assets;
    SceneObject* tree = nullptr;
};

TEST_F(InstantiateHooks, RunInHierarchyOrderWithEveryFieldInPlace) {
    SceneObject* copy = Instantiate(tree);
    ASSERT_NE(copy, nullptr);
    // The order is depth first, with a component created and enabled before the next one starts,
    // so C1a comes before C3. Five active tracers give ten entries, and C2 gives none.
    EXPECT_EQ(Tracer::Trace(), (std::vector<std::string>{"r1:create", "r1:enable", "r2:create", "r2:enable",
                                                          "c1:create", "c1:enable", "c1a:create", "c1a:enable",
                                                          "c3:create", "c3:enable"}));
    EXPECT_EQ(copy->GetComponent<Probe>()->countAtCreate, 9);
    // The inactive child runs its hooks when first activated.
    Tracer::Trace().clear();
    ChildOf(copy, 1)->SetActive(true);
    EXPECT_EQ(Tracer::Trace(), (std::vector<std::string>{"c2:create", "c2:enable"}));
}

TEST_F(InstantiateHooks, AnInactiveCopyWaitsForItsFirstActivation) {
    // The copy takes over the inactive flag of the template at the moment of copying. Activating
    // the template again afterwards touches neither the copy nor the trace.
    tree->SetActive(false);
    SceneObject* copy = Instantiate(tree);
    tree->SetActive(true);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->ActiveSelf());
    RT().Step(0.02);
    EXPECT_TRUE(Tracer::Trace().empty());
    copy->SetActive(true);
    EXPECT_EQ(Tracer::Trace().front(), "r1:create");
    // Still ten and not twelve, because C2 is inactive in its own right and activating the root
    // does not change that.
    EXPECT_EQ(Tracer::Trace().size(), 10u);
}

TEST_F(InstantiateHooks, UnderAnInactiveParentNothingRuns) {
    SceneObject* shelf = SceneObject::Create("Shelf");
    shelf->SetActive(false);
    // The copy itself is active; the inactive shelf above it is enough to hold the hooks back
    // until the shelf is activated.
    SceneObject* copy = Instantiate(tree, shelf->GetTransform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ParentObject(), shelf);
    EXPECT_TRUE(Tracer::Trace().empty());
    shelf->SetActive(true);
    EXPECT_EQ(Tracer::Trace().size(), 10u);
}

TEST(InstantiatePlacement, LocalWorldAndGivenPlacements) {
    SceneObject* parent = SceneObject::Create("Parent");
    parent->GetTransform()->SetLocalPosition({10, 0, 0});
    SceneObject* original = SceneObject::Create("Original");
    original->GetTransform()->SetLocalPosition({1, 2, 3});
    original->GetTransform()->SetLocalScale({2, 2, 2});

    // Without the third argument the local position is kept, so the world position is (10, 0, 0) +
    // (1, 2, 3) = (11, 2, 3). With true the world position stays (1, 2, 3) instead.
    SceneObject* local = Instantiate(original, parent->GetTransform());
    EXPECT_EQ(local->GetTransform()->LocalPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(local->GetTransform()->Position(), Vector3(11, 2, 3));

    SceneObject* world = Instantiate(original, parent->GetTransform(), true);
    EXPECT_EQ(world->GetTransform()->Position(), Vector3(1, 2, 3));
    EXPECT_EQ(world->ParentObject(), parent);

    // The given position and rotation are in world space even with a parent, while the scale still
    // comes from the original.
    SceneObject* given = Instantiate(original, Vector3(5, 5, 5), Quaternion::Euler(0, 90, 0), parent->GetTransform());
    EXPECT_EQ(given->GetTransform()->Position(), Vector3(5, 5, 5));
    EXPECT_LT(Quaternion::Angle(given->GetTransform()->Rotation(), Quaternion::Euler(0, 90, 0)), 0.01f);
    EXPECT_EQ(given->GetTransform()->LocalScale(), Vector3(2, 2, 2));

    // A child copied without a parent keeps its world placement.
    SceneObject* inner = Child(parent, "Inner");
    SceneObject* loose = Instantiate(inner);
    EXPECT_EQ(loose->ParentObject(), nullptr);
    EXPECT_EQ(loose->GetTransform()->Position(), Vector3(10, 0, 0));
}

TEST(Instantiate, StoredPropertiesAreCopiedAfterTheFieldsAndPlainOnesAreNot) {
    SceneObject* o = SceneObject::Create("O");
    auto* s = o->AddComponent<Secretive>();
    // Set while _hidden is still 7, so the original records 7 in hiddenWhenLevelSet. The 8 found
    // in the copy can then only come from its own SetLevel call, made after _hidden was copied.
    s->SetLevel(4);
    // _hidden is private and has no setter, so the registry is the way to write it from here.
    Registry::TypeOf<Secretive>().FindField("_hidden")->Set(*s, Value::Of(8));
    s->_pValue(2.5f);
    auto* copy = Instantiate(s);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Hidden(), 8);
    EXPECT_EQ(copy->Level(), 4);
    EXPECT_EQ(copy->hiddenWhenLevelSet, 8);
    EXPECT_EQ(copy->writes, 0);  // a plain property is not copied
    EXPECT_EQ(copy->_pValue(), 0.0f);
}

TEST(InstantiateFailures, NoneUnregisteredAndComponentForms) {
    LogCapture cap;
    // The cast picks the SceneObject overload, as a bare nullptr does not say which form is meant.
    EXPECT_EQ(Instantiate(static_cast<const SceneObject*>(nullptr)), nullptr);
    EXPECT_TRUE(cap.Has(LogLevel::Error, "none or destroyed"));

    SceneObject* o = SceneObject::Create("O");
    // Added before the Probe, so leaving this component out must not stop the ones after it from
    // being copied.
    o->AddComponent<Unlisted>()->value = 3;
    auto* p = o->AddComponent<Probe>();
    p->count = 2;
    cap.Clear();
    // Given a component, Instantiate copies the whole object that holds it and returns the
    // matching component of the copy.
    Probe* copy = Instantiate(p);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, p);
    EXPECT_EQ(copy->count, 2);
    // The unregistered component is left out, with an error; the rest is copied.
    EXPECT_EQ(copy->GetSceneObject()->GetComponent<Unlisted>(), nullptr);
    EXPECT_TRUE(cap.Has(LogLevel::Error, "Unlisted"));
}

}  // namespace
