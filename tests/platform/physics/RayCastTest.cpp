/*
 * Casts rays along a small row of boxes and checks which collider is met, how far away, and that
 * changes to the scene count at once. Each table case restarts the runtime, builds a fresh row,
 * applies its change and casts without stepping in between, so the cast itself has to pick up the
 * change. The last tests cover ray arguments, bodies that have not been stepped, and the layer
 * table that the masks are built from.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "support/TestRuntime.h"

using namespace Platform;

namespace {

// Along +z from the origin: a trigger T at z = 3, a box A at z = 5 (Default) and a box B at
// z = 10 (Tiles), each 1 deep.
struct Row {
    SceneObject* t = nullptr;
    SceneObject* a = nullptr;
    SceneObject* b = nullptr;
    // Each box is 1 deep, so its near face lies 0.5 before its centre: T is met at 2.5, A at 4.5,
    // B at 9.5. The closing step gives physics one full update, so what a case changes afterwards
    // is new to it.
    Row() {
        t = Make("T", 3, 0);
        t->GetComponent<BoxCollider>()->SetIsTrigger(true);
        a = Make("A", 5, 0);
        b = Make("B", 10, Layers::IndexOf("Tiles"));
        Testing::RT().Step(0.02f);
    }
    static SceneObject* Make(const char* name, float z, int layer) {
        auto* o = SceneObject::Create(name);
        o->GetTransform()->SetPosition({0, 0, z});
        o->AddComponent<BoxCollider>();
        // The layer is set after the collider exists, so the collider has to follow a later change
        // of layer; the Tiles mask finds B only if it does.
        o->SetLayer(layer);
        return o;
    }
};

struct RayCase {
    const char* name;
    // May be empty, in which case the row is cast at as built.
    std::function<void(Row&)> change;
    Vector3 origin;
    int mask;
    bool triggers;
    const char* hit;  // empty: none
    float distance;
};

}  // namespace

TEST(RayCast, NearestHitUnderMasksTriggersAndChanges) {
    const int tiles = Layers::Mask({"Tiles"});
    const RayCase cases[] = {
        {"triggers count by default", nullptr, {0, 0, 0}, Physics::kAllLayers, true, "T", 2.5f},
        {"triggers left out", nullptr, {0, 0, 0}, Physics::kAllLayers, false, "A", 4.5f},
        {"mask takes only Tiles", nullptr, {0, 0, 0}, tiles, true, "B", 9.5f},
        {"mask of no layer", nullptr, {0, 0, 0}, 0, true, "", 0},
        {"start inside a box hits the next one", nullptr, {0, 0, 5}, Physics::kAllLayers, true, "B", 4.5f},
        {"start inside the trigger", nullptr, {0, 0, 3}, Physics::kAllLayers, true, "A", 1.5f},
        {"moved this frame", [](Row& r) { r.b->GetTransform()->SetPosition({0, 0, 7}); }, {0, 0, 0}, tiles, true, "B",
         6.5f},
        {"disabled collider", [](Row& r) { r.a->GetComponent<BoxCollider>()->SetEnabled(false); }, {0, 0, 0},
         Physics::kAllLayers, false, "B", 9.5f},
        {"inactive object", [](Row& r) { r.a->SetActive(false); }, {0, 0, 0}, Physics::kAllLayers, false, "B", 9.5f},
        {"child of a moved parent",
         [](Row& r) {
             // The parent starts at the origin, so A stays at z = 5 when attached. Moving the
             // parent by -3 then carries it to 2, and its near face to 1.5.
             auto* parent = SceneObject::Create("Parent");
             r.a->GetTransform()->SetParent(parent->GetTransform());
             parent->GetTransform()->SetPosition({0, 0, -3});
         },
         {0, 0, 0}, Physics::kAllLayers, false, "A", 1.5f},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Without the restart, boxes of earlier cases would still stand in the row and be hit
        // first.
        Testing::StopTestRuntime();
        Testing::StartTestRuntime();
        Row row;
        if (tc.change) tc.change(row);
        RayHit hit;
        const bool met = Physics::CastRay(tc.origin, {0, 0, 1}, hit, 100.0f, tc.mask, tc.triggers);
        // An empty name stands for no hit. This has to be an ASSERT, because the lines after it
        // read the collider, which is only there to read after a hit.
        ASSERT_EQ(met, tc.hit[0] != 0);
        if (!met) continue;
        EXPECT_EQ(hit.collider->Name(), tc.hit);
        EXPECT_NEAR(hit.distance, tc.distance, 1e-3f);
        // Distance counts from the ray's origin, not from the world's: from z = 5 to B is 4.5, and
        // the point is at 9.5.
        EXPECT_NEAR(hit.point.z, tc.origin.z + tc.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
        EXPECT_EQ(hit.transform, hit.collider->GetTransform());
    }
}

// Casts share the world's last sync until something moves; whatever changes between two casts
// of one frame, the second cast must see it.
TEST(RayCast, ASecondCastInTheFrameSeesWhatChangedAfterTheFirst) {
    // Expected distances come from A's near face. Scaling or growing it to 3 deep gives 5 - 1.5 =
    // 3.5, and moving its centre by -2 gives 3 - 0.5 = 2.5. The turned box is 3 wide in x, and a
    // quarter turn about y lays that width along the ray, again 3.5.
    struct Case {
        const char* name;
        std::function<void(Row&)> change;
        const char* hit;
        float distance;
        // Widening the box for the turn happens here, so that the rotation is the only change
        // between the two casts.
        std::function<void(Row&)> prepare = nullptr;  // before the first cast
    };
    const Case cases[] = {
        {"nothing", [](Row&) {}, "A", 4.5f},
        {"moved nearer", [](Row& r) { r.a->GetTransform()->SetPosition({0, 0, 2}); }, "A", 1.5f},
        {"moved aside", [](Row& r) { r.a->GetTransform()->SetLocalPosition({5, 0, 5}); }, "B", 9.5f},
        {"translated", [](Row& r) { r.a->GetTransform()->Translate({0, 0, -3}); }, "A", 1.5f},
        {"scaled", [](Row& r) { r.a->GetTransform()->SetLocalScale({1, 1, 3}); }, "A", 3.5f},
        {"turned", [](Row& r) { r.a->GetTransform()->Rotate({0, 90, 0}); }, "A", 3.5f,
         [](Row& r) { r.a->GetComponent<BoxCollider>()->SetSize({3, 1, 1}); }},
        {"box grown", [](Row& r) { r.a->GetComponent<BoxCollider>()->SetSize({1, 1, 3}); }, "A", 3.5f},
        {"centre moved", [](Row& r) { r.a->GetComponent<BoxCollider>()->SetCenter({0, 0, -2}); }, "A", 2.5f},
        {"parent moved",
         [](Row& r) {
             auto* parent = SceneObject::Create("Parent");
             r.a->GetTransform()->SetParent(parent->GetTransform());
             parent->GetTransform()->SetPosition({0, 0, -3});
         },
         "A", 1.5f},
        {"disabled", [](Row& r) { r.a->GetComponent<BoxCollider>()->SetEnabled(false); }, "B", 9.5f},
        {"object made inactive", [](Row& r) { r.a->SetActive(false); }, "B", 9.5f},
        {"destroyed at once", [](Row& r) { Testing::RT().DestroyImmediate(r.a); }, "B", 9.5f},
        {"a box added in front", [](Row&) { Row::Make("N", 1, 0); }, "N", 0.5f},
        {"trigger made solid", [](Row& r) { r.t->GetComponent<BoxCollider>()->SetIsTrigger(false); }, "T", 2.5f},
        {"given a kinematic body and moved",
         [](Row& r) {
             r.a->AddComponent<RigidBody>()->SetIsKinematic(true);
             r.a->GetTransform()->SetPosition({0, 0, 2});
         },
         "A", 1.5f},
        {"given a dynamic body and moved",
         [](Row& r) {
             r.a->AddComponent<RigidBody>();
             r.a->GetTransform()->SetPosition({0, 0, 2});
         },
         "A", 1.5f},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        Testing::StopTestRuntime();
        Testing::StartTestRuntime();
        Row row;
        if (tc.prepare) tc.prepare(row);
        RayHit hit;
        // Triggers are left out, so T in front does not hide A. This first cast also makes the
        // world sync, which is the state the change below has to invalidate.
        ASSERT_TRUE(Physics::CastRay({0, 0, 0}, {0, 0, 1}, hit, 100.0f, Physics::kAllLayers, false));
        ASSERT_EQ(hit.collider->Name(), "A");
        // No step may come between this and the next cast, or the step could bring the world up to
        // date and hide a missed change.
        tc.change(row);
        ASSERT_TRUE(Physics::CastRay({0, 0, 0}, {0, 0, 1}, hit, 100.0f, Physics::kAllLayers, false));
        EXPECT_EQ(hit.collider->Name(), tc.hit);
        EXPECT_NEAR(hit.distance, tc.distance, 1e-3f);
        // Nothing moved since: the same answer again.
        RayHit again;
        // Repeating the cast with nothing changed must not disturb the result, whichever way the
        // previous sync was caused.
        ASSERT_TRUE(Physics::CastRay({0, 0, 0}, {0, 0, 1}, again, 100.0f, Physics::kAllLayers, false));
        EXPECT_EQ(again.collider, hit.collider);
        EXPECT_FLOAT_EQ(again.distance, hit.distance);
    }
}

TEST(RayCast, DistanceDirectionAndBodies) {
    auto* box = SceneObject::Create("Falling");
    box->GetTransform()->SetPosition({0, 5, 0});
    box->AddComponent<SphereCollider>();
    box->AddComponent<RigidBody>();
    // Before any step: the body's collider is met where its transform is.
    RayHit hit;
    // The direction has length 2, yet the distance is in world units: centre 5 less radius 0.5 is
    // 4.5. The direction is therefore normalised first.
    ASSERT_TRUE(Physics::CastRay({0, 0, 0}, {0, 2, 0}, hit));
    EXPECT_EQ(hit.collider->Name(), "Falling");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, -1.0f, 1e-3f);
    // The sphere starts at 4.5, just past this limit. A zero direction, next, counts as no hit.
    EXPECT_FALSE(Physics::CastRay({0, 0, 0}, {0, 1, 0}, 4.0f));
    EXPECT_FALSE(Physics::CastRay({0, 0, 0}, {0, 0, 0}));
    EXPECT_FALSE(Physics::CastRay({0, 0, 0}, {0, -1, 0}));
}

TEST(Layers, NamesIndicesAndMasksFromTheShippedTable) {
    EXPECT_EQ(Layers::IndexOf("Default"), 0);
    EXPECT_EQ(Layers::IndexOf("Tiles"), 6);
    EXPECT_EQ(Layers::IndexOf("Vegetation"), 9);
    // A mask has the bit of each layer's index set: 2048 is bit 11, and 64 | 8192 are bits 6 and
    // 13. An unknown name has index -1 and must add no bit.
    EXPECT_EQ(Layers::Mask({"BlockPurchase"}), 2048);
    EXPECT_EQ(Layers::Mask({"Tiles", "CarriageEnd"}), 64 | 8192);
    EXPECT_EQ(Layers::IndexOf("NoSuchLayer"), -1);
    EXPECT_EQ(Layers::Mask({"NoSuchLayer"}), 0);
    EXPECT_EQ(Layers::NameOf(13), "CarriageEnd");
    EXPECT_EQ(Layers::NameOf(3), "");
    EXPECT_EQ(Layers::NameOf(32), "");
    // Index 40 does not fit a 32-bit mask. The failed load must leave the current table in force,
    // so Tiles is still 6.
    EXPECT_FALSE(Layers::Load("{\"layers\": {\"Bad\": 40}}"));
    EXPECT_EQ(Layers::IndexOf("Tiles"), 6);
    // A successful load replaces the table rather than adding to it, so the earlier names are gone
    // afterwards.
    EXPECT_TRUE(Layers::Load("{\"layers\": {\"Water\": 4}}"));
    EXPECT_EQ(Layers::IndexOf("Water"), 4);
    EXPECT_EQ(Layers::IndexOf("Tiles"), -1);
}
