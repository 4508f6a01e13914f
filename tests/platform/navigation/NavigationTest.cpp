/*
 * Runs navigation end to end: box colliders under a surface become a mesh, queries sample points
 * and find paths on it, and agents walk those paths as the test runtime is stepped. Queries and
 * agent calls answer at once, while walking and the rebuild after a geometry change need a step.
 * The helpers build the floors and agents, and the expected positions follow from the floor sizes
 * less the 0.5 lost at each edge. The runtime and its scene are shared state reached through
 * Testing::RT().
 */
#include <gtest/gtest.h>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/navigation/Navigation.h"
#include "platform/navigation/NavigationAgent.h"
#include "platform/navigation/NavigationSurface.h"
#include "platform/physics/Collider.h"
#include "platform/assets/TempAssets.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using namespace Platform;

namespace {

// Step counts below read as time through this: 30 steps are one second, 300 are ten.
constexpr double kFrame = 1.0 / 30.0;

// The tolerance is per axis and inclusive, so 0 demands exactly equal components. The destination
// checks use that to show the point comes back unaltered.
void ExpectNear(const Vector3& a, const Vector3& b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol) << a << " vs " << b;
    EXPECT_NEAR(a.y, b.y, tol) << a << " vs " << b;
    EXPECT_NEAR(a.z, b.z, tol) << a << " vs " << b;
}

// A floor piece under the surface, its top at y = 0, spanning x and z from min to max.
SceneObject* AddFloor(NavigationSurface* surface, const Vector3& min, const Vector3& max) {
    auto* floor = SceneObject::Create("Floor");
    floor->GetTransform()->SetParent(surface->GetTransform(), false);
    // The box is 1 high, so a centre at -0.5 puts its top at 0; the y of min and max is not used.
    // For {-4, 0, -24} to {4, 0, 24} the centre is (0, -0.5, 0) and the size (8, 1, 48). The
    // position is local, so the floor goes where the surface goes.
    floor->GetTransform()->SetLocalPosition({(min.x + max.x) * 0.5f, -0.5f, (min.z + max.z) * 0.5f});
    floor->AddComponent<BoxCollider>()->SetSize({max.x - min.x, 1, max.z - min.z});
    return floor;
}

// An 8 x 48 floor centred at `at`: walkable within x ±3.5 and z ±23.5 once eroded by the radius.
NavigationSurface* Ground(const Vector3& at = {}, int area = 0) {
    auto* o = SceneObject::Create("Ground");
    o->GetTransform()->SetPosition(at);
    auto* s = o->AddComponent<NavigationSurface>();
    s->SetDefaultArea(area);
    AddFloor(s, {-4, 0, -24}, {4, 0, 24});
    return s;
}

// The position has to be set before the component is added: an agent looks for a surface as soon
// as it is enabled, and one that starts too far away stays off the mesh.
NavigationAgent* Walker(const Vector3& at) {
    auto* o = SceneObject::Create("Walker");
    o->GetTransform()->SetPosition(at);
    return o->AddComponent<NavigationAgent>();
}

}  // namespace

TEST(NavigationQueries, SampleNearestOnTheFloorOutOfRangeAndByArea) {
    Ground();
    Ground({100, 0, 0}, 3);
    Vector3 p;
    ASSERT_TRUE(Navigation::SampleNearest({1, 0.5f, 3}, 1.0f, Navigation::kAllAreas, p));
    ExpectNear(p, {1, 0, 3}, 0.05f);
    // The edges are eroded by the agent radius.
    ASSERT_TRUE(Navigation::SampleNearest({3.9f, 0, 0}, 1.0f, Navigation::kAllAreas, p));
    EXPECT_NEAR(p.x, 3.5f, 0.2f);
    // The nearest walkable x is 3.5, so 16.5 lies between it and this point, far beyond the range
    // of 2. The next query fails on height alone, 5 above the floor.
    EXPECT_FALSE(Navigation::SampleNearest({20, 0, 0}, 2.0f, Navigation::kAllAreas, p));
    EXPECT_FALSE(Navigation::SampleNearest({0, 5, 0}, 2.0f, Navigation::kAllAreas, p));

    struct Case {
        // Bit n of the mask admits area n. The ground at x = 100 has area 3, so only masks with
        // that bit set find it, and an empty mask finds nothing.
        int mask;
        bool found;
    } cases[] = {{1 << 3, true}, {1 << 0, false}, {(1 << 0) | (1 << 3), true}, {Navigation::kAllAreas, true}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(Navigation::SampleNearest({101, 0, 0}, 1.0f, c.mask, p), c.found);
        if (c.found) {
            EXPECT_NEAR(p.x, 101.0f, 0.05f);
        }
    }
    // The first ground has area 0, so the same masks give the opposite answers here.
    ASSERT_TRUE(Navigation::SampleNearest({0, 0, 0}, 1.0f, 1 << 0, p));
    EXPECT_FALSE(Navigation::SampleNearest({0, 0, 0}, 1.0f, 1 << 3, p));
}

TEST(NavigationQueries, CompleteAndPartialPaths) {
    Ground();
    NavigationPath path;
    ASSERT_TRUE(Navigation::FindPath({0, 0, -20}, {2, 0, 20}, Navigation::kAllAreas, path));
    EXPECT_EQ(path.Status(), NavigationPathStatus::Complete);
    ASSERT_GE(path.Corners().size(), 2u);
    ExpectNear(path.Corners().front(), {0, 0, -20}, 0.05f);
    ExpectNear(path.Corners().back(), {2, 0, 20}, 0.05f);

    // Two floors with a 4 m gap under one surface: the path stops at the near edge.
    auto* o = SceneObject::Create("Split");
    o->GetTransform()->SetPosition({50, 0, 0});
    auto* split = o->AddComponent<NavigationSurface>();
    AddFloor(split, {-4, 0, -24}, {4, 0, -2});
    AddFloor(split, {-4, 0, 2}, {4, 0, 24});
    // A partial path still returns true, so callers must read the status to learn whether the goal
    // is reached.
    ASSERT_TRUE(Navigation::FindPath({50, 0, -10}, {50, 0, 10}, Navigation::kAllAreas, path));
    EXPECT_EQ(path.Status(), NavigationPathStatus::Partial);
    // The near floor ends at z = -2 and erosion takes 0.5 more, which leaves -2.5 as the last
    // walkable point.
    EXPECT_NEAR(path.Corners().back().z, -2.5f, 0.2f);
    EXPECT_EQ(path.Surface(), split);

    // Reused: the earlier corners go.
    ASSERT_TRUE(Navigation::FindPath({0, 0, 0}, {0, 0, 1}, Navigation::kAllAreas, path));
    EXPECT_EQ(path.Status(), NavigationPathStatus::Complete);
    // Nothing bends this way, so only start and end remain; corners left from the longer paths
    // would raise the count.
    EXPECT_EQ(path.Corners().size(), 2u);
    // No surface has area 5. The failed search must also clear the path object, or the caller
    // would go on with the corners of the previous success.
    EXPECT_FALSE(Navigation::FindPath({0, 0, 0}, {0, 0, 1}, 1 << 5, path));
    EXPECT_EQ(path.Status(), NavigationPathStatus::Invalid);
    EXPECT_TRUE(path.Corners().empty());
}

TEST(NavigationAgents, ReachTheDestinationAndStopDead) {
    Ground();
    auto* agent = Walker({0, 0, -20});
    ASSERT_TRUE(agent->IsOnNavMesh());
    const Vector3 goal{2, 0, 15};
    ASSERT_TRUE(agent->SetDestination(goal));
    EXPECT_TRUE(agent->HasPath());
    EXPECT_FALSE(agent->PathPending());
    EXPECT_EQ(agent->PathStatus(), NavigationPathStatus::Complete);
    // With no obstacle the path is the straight line, sqrt(2² + 35²), about 35.06.
    EXPECT_NEAR(agent->RemainingDistance(), Vector3::Distance({0, 0, -20}, goal), 0.1f);
    ExpectNear(agent->Destination(), goal, 0.0f);

    Testing::RT().StepFrames(30, kFrame);  // one second at 3.5 m/s
    EXPECT_NEAR(agent->Velocity().Magnitude(), 3.5f, 1e-3f);
    // One second at 3.5 m/s is expected to cover nearly the full 3.5 m, so the tolerance leaves no
    // room for a slow run-up. The slight sideways drift toward x = 2 costs less than 0.01 in z.
    EXPECT_NEAR(agent->GetTransform()->Position().z, -20.0f + 3.5f, 0.05f);
    // It turns toward where it walks, at most 120°/s.
    EXPECT_GT(Vector3::Dot(agent->GetTransform()->Forward(), agent->Velocity().Normalized()), 0.99f);

    // About 35 m at 3.5 m/s takes ten seconds, and with the second already walked this makes
    // eleven.
    Testing::RT().StepFrames(300, kFrame);
    EXPECT_LE(agent->RemainingDistance(), 0.125f);
    ExpectNear(agent->GetTransform()->Position(), goal, 0.05f);
    EXPECT_EQ(agent->Velocity(), Vector3::Zero());
    // One SetDestination means one plan; walking along the path must not trigger further ones.
    EXPECT_EQ(agent->PlanCount(), 1);

    // With a stopping distance it stops that far short, never past it.
    agent->SetStoppingDistance(1.0f);
    ASSERT_TRUE(agent->SetDestination({2, 0, -15}));
    // From z = 15 to -14 is 29 m, a little over eight of these ten seconds, so the agent has come
    // to rest before the checks.
    Testing::RT().StepFrames(300, kFrame);
    EXPECT_NEAR(agent->RemainingDistance(), 1.0f, 1e-3f);
    EXPECT_NEAR(agent->GetTransform()->Position().z, -14.0f, 0.01f);
    agent->ResetPath();
    EXPECT_FALSE(agent->HasPath());
    EXPECT_EQ(agent->RemainingDistance(), 0.0f);
}

// The surface moves 0.4 per frame, 12 m/s, which is far faster than the agent walks, and the
// destination is given anew each frame with the same shift. In the surface's space that point
// stays at (1, 0, 10), so the 300 repeated calls must be recognised as the same goal and the plan
// count must stay at 1.
TEST(NavigationAgents, RidingAMovingSurfaceKeepsTheLocalDestinationWithoutReplanning) {
    auto* train = Ground();
    auto* agent = Walker({0, 0, -10});
    // As a child the agent is carried along by the surface; its own walking comes on top of that.
    agent->GetTransform()->SetParent(train->GetTransform());
    Vector3 destination{1, 0, 10};
    ASSERT_TRUE(agent->SetDestination(destination));
    const Vector3 shift{0, 0, 0.4f};
    for (int frame = 0; frame < 300; ++frame) {
        // Surface first, then destination, then the step: by the time the agent moves, both have
        // shifted by the same amount and the local goal is unchanged.
        train->GetTransform()->Translate(shift);
        destination = destination + shift;
        agent->SetDestination(destination);
        Testing::RT().Step(kFrame);
    }
    EXPECT_EQ(agent->PlanCount(), 1);
    ExpectNear(agent->Destination(), destination, 0.0f);
    // The surface has travelled 120 m by now, so arrival is judged in its own space.
    const Vector3 local = train->GetTransform()->InverseTransformPoint(agent->GetTransform()->Position());
    ExpectNear(local, {1, 0, 10}, 0.05f);
    EXPECT_LE(agent->RemainingDistance(), 0.125f);
    // Standing still on the moving floor is no motion of its own.
    EXPECT_EQ(agent->Velocity(), Vector3::Zero());
}

TEST(NavigationAgents, NextPositionOffTheMeshStopsAtTheEdge) {
    Ground();
    auto* agent = Walker({0, 0, 0});
    // The transform is moved within this call, before any step, and is held at the walkable edge
    // instead of x = 10. Velocity shows the move only after the step below.
    agent->SetNextPosition({10, 0, 0});
    const Vector3 p = agent->GetTransform()->Position();
    EXPECT_NEAR(p.x, 3.5f, 0.2f);
    EXPECT_NEAR(p.y, 0.0f, 0.05f);
    EXPECT_NEAR(p.z, 0.0f, 0.01f);
    ExpectNear(agent->NextPosition(), p, 1e-4f);
    Testing::RT().Step(kFrame);
    EXPECT_GT(agent->Velocity().x, 0.0f);  // the move counts as its own motion
}

TEST(NavigationAgents, EnablingFarFromAnySurfaceWarnsAndStaysOff) {
    Ground();
    // Capturing must begin before the agent is created, since the warning is written while it is
    // being enabled.
    Testing::LogCapture log;
    auto* agent = Walker({50, 0, 0});
    EXPECT_FALSE(agent->IsOnNavMesh());
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Walker is not close enough to a navigation surface"));
    EXPECT_FALSE(agent->SetDestination({0, 0, 0}));
    EXPECT_FALSE(agent->Warp({60, 0, 0}));
    // Warp can bring an agent that is off the mesh back onto it, provided the point is near
    // enough. From 0.3 above the floor it is put down to 0.
    EXPECT_TRUE(agent->Warp({0, 0.3f, 0}));
    EXPECT_TRUE(agent->IsOnNavMesh());
    EXPECT_NEAR(agent->GetTransform()->Position().y, 0.0f, 0.05f);
    // The area mask keeps it off surfaces of other areas.
    agent->SetEnabled(false);
    agent->SetAreaMask(1 << 4);
    agent->GetTransform()->SetPosition({0, 0, 0});
    agent->SetEnabled(true);
    EXPECT_FALSE(agent->IsOnNavMesh());
}

TEST(NavigationSurfaces, RebuildAtTheEndOfTheFrameAfterAFloorIsAdded) {
    auto* o = SceneObject::Create("Train");
    auto* surface = o->AddComponent<NavigationSurface>();
    AddFloor(surface, {-4, 0, -24}, {4, 0, 0});
    auto* agent = Walker({0, 0, -10});
    ASSERT_TRUE(agent->SetDestination({0, 0, -5}));
    Testing::RT().Step(kFrame);
    // Taken after a full step, so that the builds for the first floor are already counted and the
    // comparisons below start from a settled number.
    const int builds = surface->BuildCount();
    Vector3 p;
    EXPECT_FALSE(Navigation::SampleNearest({0, 0, 10}, 1.0f, Navigation::kAllAreas, p));

    // The new floor meets the old one at z = 0, so after the rebuild both form one walkable piece
    // and a path can cross the seam.
    AddFloor(surface, {-4, 0, 0}, {4, 0, 24});  // a carriage added in play
    EXPECT_TRUE(surface->NeedsBuild());
    EXPECT_FALSE(Navigation::SampleNearest({0, 0, 10}, 1.0f, Navigation::kAllAreas, p));  // not before the frame ends
    const Vector3 before = agent->GetTransform()->Position();
    Testing::RT().Step(kFrame);
    EXPECT_EQ(surface->BuildCount(), builds + 1);
    EXPECT_TRUE(Navigation::SampleNearest({0, 0, 10}, 1.0f, Navigation::kAllAreas, p));
    EXPECT_TRUE(agent->IsOnNavMesh());
    EXPECT_TRUE(agent->HasPath());
    // The rebuild must not cost the agent its path or a frame of walking: it still advances 3.5 /
    // 30, about 0.117.
    EXPECT_NEAR(agent->GetTransform()->Position().z, before.z + 3.5f * kFrame, 0.05f);
    ASSERT_TRUE(agent->SetDestination({0, 0, 20}));
    EXPECT_EQ(agent->PathStatus(), NavigationPathStatus::Complete);

    // Triggers and colliders on layers outside the mask are no sources.
    surface->SetLayerMask(~(1 << 9));
    Testing::RT().Step(kFrame);
    const int afterMask = surface->BuildCount();
    auto* gate = SceneObject::Create("Gate");
    // The gate is kept inactive until its collider is a trigger, so the surface does not meet it
    // as a solid box. The bush likewise gets its layer before it is parented and given a collider.
    gate->SetActive(false);
    gate->GetTransform()->SetParent(o->GetTransform());
    gate->AddComponent<BoxCollider>()->SetIsTrigger(true);
    gate->SetActive(true);
    auto* bush = SceneObject::Create("Bush");
    bush->SetLayer(9);
    bush->GetTransform()->SetParent(o->GetTransform());
    bush->AddComponent<BoxCollider>();
    Testing::RT().Step(kFrame);
    EXPECT_EQ(surface->BuildCount(), afterMask);
    EXPECT_EQ(afterMask, builds + 2);
}

TEST(NavigationSurfaces, BakedMeshFromADataAssetAndABrokenOne) {
    Testing::TempAssets assets;
    // Four corners of a 10 x 10 square at local y = 0, split into two triangles that share the
    // edge 0-2. The surface finds the asset by its file name without the extensions.
    assets.Write("Resources/Deck.asset.json", R"({"format": "asset", "version": 1, "type": "NavigationMeshSource",
        "fields": {"vertices": [[-5, 0, -5], [-5, 0, 5], [5, 0, 5], [5, 0, -5]], "triangles": [0, 1, 2, 0, 2, 3]}})");
    // Index 7 points past the two vertices given. Such a mesh is refused as a whole: the surface
    // stays empty and logs an error.
    assets.Write("Resources/Broken.asset.json", R"({"format": "asset", "version": 1, "type": "NavigationMeshSource",
        "fields": {"vertices": [[-5, 0, -5], [-5, 0, 5]], "triangles": [0, 1, 7]}})");
    auto* deck = SceneObject::Create("Deck");
    deck->GetTransform()->SetPosition({0, 2, 0});
    auto* surface = deck->AddComponent<NavigationSurface>();
    surface->SetBakedMesh("Deck");
    Vector3 p;
    // No step is run first: setting the baked mesh makes it available to queries straight away.
    ASSERT_TRUE(Navigation::SampleNearest({1, 2.5f, 1}, 1.0f, Navigation::kAllAreas, p));
    ExpectNear(p, {1, 2, 1}, 0.05f);  // the mesh is in the surface's space

    Testing::LogCapture log;
    auto* other = SceneObject::Create("Other")->AddComponent<NavigationSurface>();
    other->GetTransform()->SetPosition({50, 0, 0});
    other->SetBakedMesh("Broken");
    EXPECT_TRUE(other->Mesh().Empty());
    EXPECT_TRUE(log.Has(LogLevel::Error, "the baked navigation mesh Broken has broken triangles"));
    other->SetBakedMesh("Missing");
    other->Build();
    EXPECT_TRUE(log.Has(LogLevel::Error, "no baked navigation mesh named Missing"));
    EXPECT_FALSE(Navigation::SampleNearest({50, 0, 0}, 1.0f, Navigation::kAllAreas, p));
}

TEST(NavigationAgents, FollowAPathGivenToThem) {
    Ground();
    Ground({100, 0, 0});
    auto* agent = Walker({0, 0, 0});
    NavigationPath path;
    ASSERT_TRUE(Navigation::FindPath({0, 0, 0}, {-2, 0, 6}, Navigation::kAllAreas, path));
    ASSERT_TRUE(agent->SetPath(path));
    EXPECT_TRUE(agent->HasPath());
    ExpectNear(agent->Destination(), {-2, 0, 6}, 0.05f);
    // The way is sqrt(2² + 6²), about 6.3 m or 1.8 seconds, so three seconds are enough to arrive.
    Testing::RT().StepFrames(90, kFrame);
    ExpectNear(agent->GetTransform()->Position(), {-2, 0, 6}, 0.05f);
    // A path over another surface is refused.
    ASSERT_TRUE(Navigation::FindPath({100, 0, 0}, {100, 0, 5}, Navigation::kAllAreas, path));
    // The path remembers the surface it was found on, and the agent stands on the other one.
    EXPECT_FALSE(agent->SetPath(path));
}

// The pairs bracket the reach on both sides. A height of 2 places from 1.9 but not from 2.2, so
// the reach follows the height. A height of 0.5 still places from 0.9 but not from 1.2, so a short
// agent keeps a minimum reach larger than its height.
TEST(NavigationAgents, ATallAgentIsPutDownFromUpToItsHeight) {
    Ground();
    struct Case {
        float height, y;
        bool placed;
    };
    for (const Case c : {Case{2.0f, 1.9f, true}, Case{2.0f, 2.2f, false}, Case{0.5f, 0.9f, true},
                         Case{0.5f, 1.2f, false}}) {
        SCOPED_TRACE(c.y);
        auto* o = SceneObject::Create("Walker");
        // Created inactive so that the height is set before the agent is enabled and looks for the
        // floor.
        o->SetActive(false);
        o->GetTransform()->SetPosition({0, c.y, 0});
        auto* agent = o->AddComponent<NavigationAgent>();
        agent->SetHeight(c.height);
        o->SetActive(true);
        EXPECT_EQ(agent->IsOnNavMesh(), c.placed);
        if (c.placed) {
            EXPECT_NEAR(o->GetTransform()->Position().y, 0.0f, 0.05f);
        }
    }
}

TEST(NavigationAgents, APartialPathNeverReadsAsArrived) {
    auto* o = SceneObject::Create("Split");
    auto* split = o->AddComponent<NavigationSurface>();
    AddFloor(split, {-4, 0, -24}, {4, 0, -2});
    AddFloor(split, {-4, 0, 2}, {4, 0, 24});
    NavigationAgent* agent = Walker({0, 0, -10});
    agent->SetSpeed(10);
    ASSERT_TRUE(agent->SetDestination({0, 0, 10}));
    EXPECT_EQ(agent->PathStatus(), NavigationPathStatus::Partial);
    // Two seconds at 10 m/s allow 20 m, while the edge is only 7.5 m away, so the agent has
    // stopped there.
    for (int i = 0; i < 60; ++i) Testing::RT().Step(kFrame);
    EXPECT_NEAR(agent->GetTransform()->Position().z, -2.5f, 0.2f) << "at the near edge";
    EXPECT_EQ(agent->Velocity().Magnitude(), 0.0f);
    // What remains of the path is 0, and the gap from its end at z = -2.5 to the goal at 10 adds
    // 12.5. Code that waits for a small remaining distance therefore does not take the edge for
    // the goal.
    EXPECT_NEAR(agent->RemainingDistance(), 12.5f, 0.3f) << "the rest of the way to where it was sent";
    // A reachable destination on the same floor reads 0 once there.
    ASSERT_TRUE(agent->SetDestination({0, 0, -6}));
    for (int i = 0; i < 30; ++i) Testing::RT().Step(kFrame);
    EXPECT_NEAR(agent->RemainingDistance(), 0.0f, 0.01f);
}
