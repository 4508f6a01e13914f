// The wood farm: hits that throw wood pickups from the game manager's pool until it is full.
#include <gtest/gtest.h>

#include <cmath>

#include "game/GameWorld.h"
#include "game/world/pickups/PickupWorld.h"
#include "game/world/pickups/ResourcePickup.h"
#include "game/world/rewards/WoodFarm.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/Resources.h"

using Platform::SceneObject;
using Testing::RT;

namespace {

// Thirty steps make one second, so the frame counts in the tests read as times: 4 * 30 + 2 frames
// end just past four seconds.
constexpr double kFrame = 1.0 / 30.0;

// The shipped farm at (10, 0, 20) and a game manager whose wood pool holds the shipped pickup.
struct FarmWorld {
    Testing::GameWorld world;
    PrefabPool* pool = nullptr;
    WoodFarm* farm = nullptr;

    // The argument sizes the wood pool and so picks what runs out first: with 12 the farm fills
    // while pickups remain, with 1 the pool is empty after a single throw.
    explicit FarmWorld(int pickups) {
        GameManager::_instance.Reset(world.gm);
        SceneObject* pickupTemplate = Platform::Resources::LoadTemplate("Pickups/WoodPickup");
        GameManager::ResourceParams wood;
        wood._resourceType = GlobalDefines::EResourceType::WOOD;
        pool = Testing::PickupWorld::Pool(SceneObject::Create("Pools"), "WoodPool", pickupTemplate, pickups);
        pool->_onInstantiateFailed = PrefabPool::EInstantiateFailedPolicy::FAIL;
        wood._prefabPool.Reset(pool);
        // push_back stores a copy, so the pool has to be initialised through the manager's own
        // element on the next line and not through the local.
        world.gm->_resourceParams.push_back(wood);
        world.gm->_resourceParams[0].InitialisePool(true);
        SceneObject* farmTemplate = Platform::Resources::LoadTemplate("WoodFarm");
        SceneObject* obj = Platform::Instantiate(farmTemplate, Platform::Vector3(10, 0, 20), Platform::Quaternion::Identity());
        farm = obj->GetComponent<WoodFarm>();
        RT().Step(kFrame);
    }

    int Copies(const char* name) const {
        int n = 0;
        for (Platform::Transform* child : farm->GetTransform()->Children())
            if (child->GetSceneObject()->Name().starts_with(name)) ++n;
        return n;
    }
};

TEST(WoodFarm, NineThrownPickupsFillItSoAHitOnlyBouncesAndRaisesDust) {
    FarmWorld w(12);
    ASSERT_NE(w.farm, nullptr);
    EXPECT_FALSE(w.farm->_pHasPickups());
    // The check comes before each hit, so the farm must still report room with 0 to 8 pickups out
    // and turn full exactly at the ninth.
    for (int i = 0; i < 9; ++i) {
        EXPECT_FALSE(w.farm->_pIsFull());
        w.farm->TakeHit(true);
    }
    EXPECT_TRUE(w.farm->_pIsFull());
    EXPECT_EQ(w.pool->_pActiveCount(), 9);
    EXPECT_EQ(w.Copies("Poof"), 0);
    w.farm->TakeHit(true);
    EXPECT_EQ(w.farm->_resourcePickupsCollected.size(), 9u);
    // Three of the 12 pickups are still in the pool, so it is the full farm, not an empty pool,
    // that holds the count at nine.
    EXPECT_EQ(w.pool->_pActiveCount(), 9);
    EXPECT_EQ(w.Copies("Poof"), 1);
    // The dust goes after 4 s, every leaves copy after 5 s.
    RT().StepFrames(4 * 30 + 2, kFrame);
    EXPECT_EQ(w.Copies("Poof"), 0);
    EXPECT_GT(w.Copies("Leaves"), 0);
    // These 30 frames bring the total to 152, about 5.07 s, just past the life of the leaves.
    RT().StepFrames(30, kFrame);
    EXPECT_EQ(w.Copies("Leaves"), 0);
}

TEST(WoodFarm, AThrownPickupLandsInFrontWithItsColliderOnAndLeavesTheListWhenCollected) {
    FarmWorld w(1);
    w.farm->SpawnWood();
    ASSERT_EQ(w.farm->_resourcePickupsCollected.size(), 1u);
    ResourcePickup* pickup = w.farm->_resourcePickupsCollected.front().Get();
    ASSERT_NE(pickup, nullptr);
    EXPECT_NEAR(pickup->GetTransform()->Position().y, 3.0f, 1e-4f);
    EXPECT_FALSE(pickup->_collider->Enabled());
    RT().StepFrames(15, kFrame);
    EXPECT_FALSE(pickup->_collider->Enabled()) << "still in the air";
    // 15 + 17 frames are about 1.07 s, by which time the flight is over.
    RT().StepFrames(17, kFrame);
    EXPECT_TRUE(pickup->_collider->Enabled());
    const Platform::Vector3 at = pickup->GetTransform()->Position();
    EXPECT_NEAR(at.y, 1.0f, 1e-4f);
    EXPECT_LE(at.z, 20.0f);
    // Landing spots lie on a half ellipse around the farm, squeezed along x by 0.618. Dividing by
    // that factor turns it back into a circle of radius 3.056, so one distance check fits
    // whichever direction was thrown; straight ahead, for instance, is z = 16.944.
    const float dx = (at.x - 10) / 0.618f, dz = at.z - 20;
    EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), 3.056f, 1e-2f);

    // The pool is empty now: the throw bounces and makes leaves, and throws nothing.
    w.farm->SpawnWood();
    EXPECT_EQ(w.farm->_resourcePickupsCollected.size(), 1u);

    pickup->Collect();
    EXPECT_FALSE(w.farm->_pHasPickups());
}

TEST(WoodFarmContent, TheTemplateBouncesItsVisualAndHoldsTenMinusOne) {
    SceneObject* t = Platform::Resources::LoadTemplate("WoodFarm");
    ASSERT_NE(t, nullptr);
    const WoodFarm* farm = t->GetComponent<WoodFarm>();
    ASSERT_NE(farm, nullptr);
    // The farm counts as full one below this number, so a new capacity in the template also
    // changes the nine hits expected above.
    EXPECT_EQ(farm->_capacity, 10);
    EXPECT_NE(farm->_react.Get(), nullptr);
    EXPECT_NE(farm->_leaves.Get(), nullptr);
    EXPECT_NE(farm->_dust.Get(), nullptr);
}

}  // namespace
