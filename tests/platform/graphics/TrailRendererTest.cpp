/*
 * Moves an object frame by frame and checks which positions its trail records, keeps and drops.
 */
#include <gtest/gtest.h>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/graphics/TrailRenderer.h"
#include "support/TestRuntime.h"

using Platform::SceneObject;
using Platform::TrailRenderer;
using Platform::Vector3;

namespace {
// Steps of 0.1 s make the age of a point easy to count against the 0.25 s lifetime.
void Frame() { Testing::RT().Step(0.1); }
}  // namespace

TEST(TrailRenderer, RecordsMovesWhileEnabledDropsOldPointsAndClears) {
    auto* o = SceneObject::Create("Coin");
    auto* trail = o->AddComponent<TrailRenderer>();
    trail->SetTime(0.25f);
    trail->SetMinVertexDistance(0.5f);
    Frame();
    EXPECT_EQ(trail->PositionCount(), 1);
    o->GetTransform()->SetPosition({0.2f, 0, 0});
    Frame();
    EXPECT_EQ(trail->PositionCount(), 1) << "closer than the minimum distance";
    o->GetTransform()->SetPosition({1, 0, 0});
    Frame();
    // The first point is 0.2 s old here, within its lifetime, so both remain.
    ASSERT_EQ(trail->PositionCount(), 2);
    EXPECT_EQ(trail->GetPosition(1), Vector3(1, 0, 0));

    trail->SetEnabled(false);
    o->GetTransform()->SetPosition({2, 0, 0});
    Frame();
    // The first point is now 0.3 s old and still counted, so a disabled trail drops nothing
    // either.
    EXPECT_EQ(trail->PositionCount(), 2) << "a disabled trail records nothing";
    trail->Clear();
    EXPECT_EQ(trail->PositionCount(), 0);
    EXPECT_EQ(trail->GetPosition(0), Vector3()) << "outside the points: the origin";

    trail->SetEnabled(true);
    // Records x = 3 to 7. At the end their ages are 0.4, 0.3, 0.2, 0.1 and 0 s, so the points at
    // 5, 6 and 7 remain.
    for (int i = 0; i < 5; ++i) {
        o->GetTransform()->SetPosition({3.0f + static_cast<float>(i), 0, 0});
        Frame();
    }
    EXPECT_EQ(trail->PositionCount(), 3) << "points older than 0.25 s fall away";
    EXPECT_EQ(trail->GetPosition(2), Vector3(7, 0, 0));
}
