// The game manager's shared queries and the game's constants worked out from the platform.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "game/world/GameManager.h"
#include "game/world/GlobalDefines.h"
#include "game/world/HudLink.h"
#include "platform/SceneObject.h"
#include "platform/animation/Animator.h"
#include "platform/navigation/NavigationSurface.h"
#include "platform/physics/Collider.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using Res = GlobalDefines::EResourceType;

namespace {

// Checks lookups on the manager against small hand-made data, and constants against the platform
// calls they should agree with. The icon queries search a list held by the manager, except for the
// coin icon, which is asked of the HUD through a hook. The navigation query needs a walkable
// surface in the runtime and reports through both its return value and an output position. Missing
// data is tested next to each success, because callers get null or a zero position rather than a
// stale value.
TEST(GameManagerQueries, IconsComeFromTheFirstMatchingEntryOrTheHud) {
    auto a = std::make_unique<Platform::Sprite>();
    auto b = std::make_unique<Platform::Sprite>();
    auto coin = std::make_unique<Platform::Sprite>();
    auto* gm = Platform::SceneObject::Create("GameManager")->AddComponent<GameManager>();
    // No entries have been set yet, and an empty list gives null.
    EXPECT_EQ(gm->GetResourceIcon(Res::WOOD), nullptr);
    // The first and third entries keep their default type, which the checks below show to be WOOD.
    // They carry different icons, so the result tells which of the two was taken.
    GameManager::ResourceParams wood, metal, wood2;
    wood._icon.Reset(a.get());
    metal._resourceType = Res::METAL;
    metal._icon.Reset(b.get());
    wood2._icon.Reset(b.get());
    gm->_resourceParams = Platform::Array<GameManager::ResourceParams>{std::vector{wood, metal, wood2}};
    EXPECT_EQ(gm->GetResourceIcon(Res::WOOD), a.get());
    EXPECT_EQ(gm->GetResourceIcon(Res::METAL), b.get());
    EXPECT_EQ(gm->GetResourceIcon(Res::ROPE), nullptr);

    // The coin icon doesn't come from the entries above: until the HUD hook is set there is none,
    // even though the list is filled.
    EXPECT_EQ(gm->GetCurrencyIcon(GlobalDefines::ECurrencyType::COIN), nullptr);
    HudLink::_pHooks().currencySprite = [&] { return coin.get(); };
    EXPECT_EQ(gm->GetCurrencyIcon(GlobalDefines::ECurrencyType::COIN), coin.get());
}

TEST(GameManagerQueries, ANavMeshPositionIsFoundOrWarnedAbout) {
    auto* floor = Platform::SceneObject::Create("Floor");
    floor->AddComponent<Platform::NavigationSurface>();
    auto* box = Platform::SceneObject::Create("Box");
    // The box is placed under the object that carries the surface, and false keeps its local
    // values as they are.
    box->GetTransform()->SetParent(floor->GetTransform(), false);
    // The box is 1 high, so lowering its centre by 0.5 puts its top, the walkable face, at height
    // 0.
    box->GetTransform()->SetLocalPosition({0, -0.5f, 0});
    box->AddComponent<Platform::BoxCollider>()->SetSize({8, 1, 8});

    // A value that no answer here could give, so an output left untouched would show.
    Platform::Vector3 p(9, 9, 9);
    // The point lies 2 above the floor, within the search distance of 3, so the nearest position
    // is straight below at (1, 0, 1).
    ASSERT_TRUE(GameManager::TryGetValidPositionOnNavMesh({1, 2, 1}, 3, GameManager::GetTrainNavMeshLayerMask(), p));
    EXPECT_NEAR(p.x, 1, 0.05f);
    EXPECT_NEAR(p.y, 0, 0.05f);
    Testing::LogCapture cap;
    p = {9, 9, 9};
    // The box reaches x = 4 at most, so a point at 40 is 36 away, far beyond the distance of 3.
    // The mask of -1 has every bit set, so the failure can't be due to an excluded area.
    EXPECT_FALSE(GameManager::TryGetValidPositionOnNavMesh({40, 0, 0}, 3, -1, p));
    // A failed search overwrites the output with zero. Callers must test the return value, since
    // zero is also a real place.
    EXPECT_EQ(p, Platform::Vector3());
    EXPECT_TRUE(cap.HasExact(Platform::LogLevel::Warning,
                             "[GameManager]  GetValidPositionOnNavMesh - Unable to find a valid position on NavMesh"));
}

TEST(GameDefines, LayersAndAnimatorHashesComeFromThePlatform) {
    EXPECT_EQ(GlobalDefines::LAYER_DEFAULT(), 0);
    EXPECT_EQ(GlobalDefines::LAYER_VEGETATION(), 9);
    EXPECT_EQ(GlobalDefines::ANIM_MOVE_SPEED(), Platform::Animator::StringToHash("MoveSpeed"));
    // The parameter's name is "Drinking", without the "Is" of the constant, so the name can't be
    // worked out from the constant.
    EXPECT_EQ(GlobalDefines::ANIM_IS_DRINKING(), Platform::Animator::StringToHash("Drinking"));
    // A set drops equal values, so a shared hash makes it smaller than the list. A constant added
    // here needs the expected size raised too.
    const std::set<int> hashes = {
        GlobalDefines::ANIM_MOVE_SPEED(),        GlobalDefines::ANIM_IS_EATING(),
        GlobalDefines::ANIM_IS_PERFORMING(),     GlobalDefines::ANIM_IS_PERFORM_INDEX(),
        GlobalDefines::ANIM_IS_SITTING(),        GlobalDefines::ANIM_IS_CHEERING(),
        GlobalDefines::ANIM_IS_WAVING_ARM(),     GlobalDefines::ANIM_CHEER_ONE_HAND(),
        GlobalDefines::ANIM_STATE(),             GlobalDefines::ANIM_IS_JUMPING(),
        GlobalDefines::ANIM_JUMP_TO_RAFT(),      GlobalDefines::ANIM_IS_ATTACKING(),
        GlobalDefines::ANIM_TAKE_DAMAGE(),       GlobalDefines::ANIM_IS_CARRYING(),
        GlobalDefines::ANIM_START_WORK_NET(),    GlobalDefines::ANIM_IS_WORKING_NET(),
        GlobalDefines::ANIM_IS_GATHERING_RESOURCES(), GlobalDefines::ANIM_WORK_NET_END(),
        GlobalDefines::ANIM_IS_IDLE_WITH_BAT(),  GlobalDefines::ANIM_IS_ATTACKING_WITH_BAT(),
        GlobalDefines::ANIM_IS_UPGRADING_BAT(),  GlobalDefines::ANIM_CLAW_GRAB(),
        GlobalDefines::ANIM_CLAW_POS_INDEX(),    GlobalDefines::ANIM_NECK_BITE(),
        GlobalDefines::ANIM_INPUT_MAGNITUDE(),   GlobalDefines::ANIM_IS_ATTACKING_WITH_BAT_MOVE(),
        GlobalDefines::ANIM_IS_DRINKING()};
    EXPECT_EQ(hashes.size(), 27u);  // no two parameters share a hash
}

}  // namespace
