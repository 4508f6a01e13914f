// Resource pickups: when a touch collects, the one credit per pickup, where it goes after, its
// arrow; the game manager's dormant pickup pools and scrap search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameWorld.h"
#include "game/characters/BehaviourBase.h"
#include "game/ftue/FtueController.h"
#include "game/world/ResourceManager.h"
#include "game/world/pickups/PickupWorld.h"
#include "game/world/pickups/ResourcePickup.h"
#include "platform/Runtime.h"

using Platform::SceneObject;
using Platform::Vector3;
using Testing::Frame;
using Testing::Frames;
using Testing::PickupWorld;
using State = GameManager::EGameState;
using Stage = FtueStageModifier::EFtueStageType;
using Type = GlobalDefines::EResourceType;

namespace {

// A type with no entry counts as 0, so a test can ask about a resource that was never credited.
int Count(Type type) {
    const int* n = ResourceManager::_pResources().Find(type);
    return n ? *n : 0;
}

// Works on an object that already exists, so the same set-up serves a pickup standing in the scene
// and a template that a pool copies. The collider is a trigger: a touch is reported without
// pushing the two objects apart.
void MakePickup(SceneObject* o, Type type, float delay) {
    auto* box = o->AddComponent<Platform::BoxCollider>();
    box->SetSize({1, 1, 1});
    box->SetIsTrigger(true);
    auto* arrow = SceneObject::Create("Arrow");
    arrow->GetTransform()->SetParent(o->GetTransform(), false);
    auto* p = o->AddComponent<ResourcePickup>();
    p->_resourceType = type;
    p->_collider.Reset(box);
    p->_ftueArrow.Reset(arrow);
    p->_addToInvDelay = delay;
}

// A pickup made here belongs to no pool, which is why the tests expect it to be destroyed after
// its credit instead of being handed back.
ResourcePickup* PlacedPickup(const Vector3& at, Type type = Type::METAL, float delay = 0) {
    auto* o = SceneObject::Create("Pickup");
    o->GetTransform()->SetPosition(at);
    MakePickup(o, type, delay);
    return o->GetComponent<ResourcePickup>();
}

// A collider tagged as asked, far away until moved onto a pickup.
SceneObject* Toucher(const std::string& tag) {
    auto* o = SceneObject::Create(tag + "Collider");
    o->SetTag(tag);
    o->GetTransform()->SetPosition({0, 0, 500});
    o->AddComponent<Platform::BoxCollider>()->SetSize({1, 2, 1});
    return o;
}

// The touch is noticed by the physics step, not by setting the position, so a frame has to run
// before a test can look at the result. PickupWorld makes one frame equal one physics step.
void MoveTo(SceneObject* o, const Vector3& at) {
    o->GetTransform()->SetPosition(at);
    Frame();
}

}  // namespace

// Each case changes either the game state or the tag of the toucher, so a failure shows which of
// the two conditions was misjudged.
TEST(ResourcePickupTouch, OnlyThePlayerCollectsAndOnlyWhileMovingOrAtAStation) {
    struct Case {
        State state;
        const char* tag;
        bool collected;
    };
    const Case cases[] = {{State::RESUME_LEVEL, "Player", false}, {State::MOVE_TRAIN, "Player", true},
                          {State::STATION, "Player", true},        {State::MOVE_TRAIN, "Passenger", false},
                          {State::MOVE_TRAIN, "HookResourceCollector", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(GameManager::StateName(c.state) + " " + c.tag);
        // Every case expects its counts to start from nothing: the second collecting case wants 1
        // metal, not 2. The world is therefore built anew after the restart, inside the loop.
        Testing::StopTestRuntime();
        Testing::StartTestRuntime();
        PickupWorld w;
        GameManager::_gameState = c.state;
        ResourcePickup* pickup = PlacedPickup({3, 0, 3});
        int raised = 0;
        // A call with the right pickup adds 1 and a call with another adds 100, so a wrong
        // argument cannot pass for a single correct event.
        pickup->_OnCollected += [&](ResourcePickup* p) { raised += p == pickup ? 1 : 100; };
        SceneObject* toucher = Toucher(c.tag);
        Frame();
        // The raw pointer must not be used once the pickup is destroyed. The Ref is taken while
        // the pickup still exists and tests as empty afterwards.
        Platform::Ref<ResourcePickup> alive(pickup);
        MoveTo(toucher, {3, 0, 3});
        // The touch happens in the frame inside MoveTo; two more frames let the credit with no
        // delay and the destruction that follows finish.
        Frames(2);
        EXPECT_EQ(!alive, c.collected) << "placed by a template: destroyed after its credit";
        EXPECT_EQ(raised, c.collected ? 1 : 0);
        EXPECT_EQ(Count(Type::METAL), c.collected ? 1 : 0);
        EXPECT_EQ(w.fxPool->_pActiveCount(), c.collected ? 1 : 0);
    }
}

// The event is raised at the touch, but the unit arrives half a second later. The test uses that
// gap to touch the pickup again, with the same collider and with another.
TEST(ResourcePickupTouch, ASecondTouchBeforeTheCreditPaysNothingMore) {
    PickupWorld w;
    GameManager::_gameState = State::MOVE_TRAIN;
    ResourcePickup* pickup = PlacedPickup({3, 0, 3}, Type::ROPE, 0.5f);
    int raised = 0;
    pickup->_OnCollected += [&](ResourcePickup*) { ++raised; };
    SceneObject* player = Toucher("Player");
    SceneObject* second = Toucher("Player");
    Frame();
    MoveTo(player, {3, 0, 3});
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(Count(Type::ROPE), 0) << "the unit comes after the delay";
    // Leaving and coming back makes a fresh trigger entry for the same collider while the first
    // credit is still pending.
    MoveTo(player, {0, 0, 500});
    MoveTo(player, {3, 0, 3});
    MoveTo(second, {3, 0, 3});
    // The delay of 0.5 s is 30 frames. Three moves have used a frame each since the first touch,
    // so 35 more make 38, enough for the credit and the destruction.
    Frames(35);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(Count(Type::ROPE), 1);
    EXPECT_EQ(Platform::Runtime::Current()->FindFirstObjectOfType<ResourcePickup>(), nullptr)
        << "a pickup placed by a template is destroyed after its credit";
}

// Runs one pooled object through two full lives, to show that the credit returns it to the pool
// and that nothing from the first life leaks into the second.
TEST(ResourcePickupPool, APooledPickupGoesBackWithoutSubscribersAndCanBeCollectedAgain) {
    PickupWorld w;
    GameManager::_gameState = State::STATION;
    SceneObject* tmpl = w.Template("WoodPickup");
    MakePickup(tmpl, Type::WOOD, 0);
    PrefabPool* pool = PickupWorld::Pool(SceneObject::Create("Pickups"), "WoodPool", tmpl, 1);
    // With a single instance and no growth, the second allocation below can only succeed if the
    // first object really came back.
    pool->_onInstantiateFailed = PrefabPool::EInstantiateFailedPolicy::FAIL;
    pool->Initialize();
    SceneObject* obj = pool->AllocateFromPool(Vector3(3, 0, 3));
    auto* pickup = obj->GetComponent<ResourcePickup>();
    EXPECT_EQ(pickup->_pPool(), pool);
    int raised = 0;
    pickup->_OnCollected += [&](ResourcePickup*) { ++raised; };
    SceneObject* player = Toucher("Player");
    Frame();
    MoveTo(player, {3, 0, 3});
    Frames(2);
    EXPECT_EQ(Count(Type::WOOD), 1);
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(obj->ActiveSelf()) << "back in its pool";
    EXPECT_EQ(pool->_pActiveCount(), 0);
    EXPECT_TRUE(pickup->_OnCollected.Empty());

    // The collider has to leave before the pickup reappears at the same spot, so that the next
    // move is a clear new entry.
    MoveTo(player, {0, 0, 500});
    ASSERT_EQ(pool->AllocateFromPool(Vector3(3, 0, 3)), obj);
    // Taking the object out again must clear the collected mark; a mark left over from the first
    // life would block the second credit.
    EXPECT_FALSE(pickup->_pIsCollected());
    MoveTo(player, {3, 0, 3});
    Frames(2);
    EXPECT_EQ(Count(Type::WOOD), 2);
    EXPECT_EQ(raised, 1) << "the old subscriber was dropped";
}

// Follows a hooked pickup through its stages: the hook's touch attaches it to the line end, it
// counts as collected only some time later, and the credit comes after a further delay.
TEST(ResourcePickupHook, WhileHookingOnlyTheHookCollectsAfterTheTypeDelay) {
    PickupWorld w;
    GameManager::_gameState = State::MOVE_TRAIN;
    // The player stands 200 away, so only the two loose colliders below can touch the pickup.
    Player* player = w.AddPlayer({0, 0, 200});
    // A plain BehaviourBase labelled USE_HOOK is enough here: the pickup only needs the player to
    // have that behaviour running, not a working hook.
    player->InitialiseAndAddBehaviour<BehaviourBase>(false)->_pBehaviour(BehaviourBase::EBehaviour::USE_HOOK);
    ASSERT_TRUE(player->TryStartBehaviour(BehaviourBase::EBehaviour::USE_HOOK));
    auto* lineEnd = SceneObject::Create("HookLineEnd");
    player->_hookLineEnd.Reset(lineEnd->GetTransform());
    ResourcePickup* pickup = PlacedPickup({3, 0, 3}, Type::METAL, 0);
    SceneObject* body = Toucher("Player");
    SceneObject* hook = Toucher("HookResourceCollector");
    Frame();
    MoveTo(body, {3, 0, 3});
    EXPECT_FALSE(pickup->_pIsCollected()) << "the body does not count while hooking";
    MoveTo(hook, {3, 0, 3});
    // The pickup was made with a delay of 0, so 0.5 can only have been set by the hook's touch.
    EXPECT_FLOAT_EQ(pickup->_addToInvDelay, 0.5f);
    EXPECT_EQ(pickup->GetTransform()->Parent(), lineEnd->GetTransform());
    EXPECT_FALSE(pickup->_pIsCollected());
    Frames(31);  // (0.5 + at most 1) / 2 s
    // The longest wait is 1.5 / 2 = 0.75 s, or 45 frames; 31 + 15 = 46 frames cover it.
    Frames(15);
    EXPECT_TRUE(pickup->_pIsCollected());
    // The delay of 0.5 s runs from the moment of collection: 30 frames, and one more for rounding.
    Frames(31);
    EXPECT_EQ(Count(Type::METAL), 1);
}

// Two pickups see the same changes of lesson stage: one is bound to RESOURCE, the other to no
// stage, so the second shows that the update leaves such arrows alone.
TEST(ResourcePickupArrow, FollowsTheLessonStageOnPhysicsStepsUnlessItHasNone) {
    PickupWorld w;
    ResourcePickup* staged = PlacedPickup({0, 0, 0});
    // Both flags are false, so when the arrow lights up further down, it is the lesson stage that
    // did it and not Setup.
    staged->Setup(nullptr, false, false, Stage::RESOURCE);
    ResourcePickup* none = PlacedPickup({5, 0, 0});
    none->Setup(nullptr, true, true, Stage::NONE);
    EXPECT_EQ(none->_ftueStageType, Stage::NONE);
    EXPECT_FALSE(staged->_collider->Enabled());
    EXPECT_TRUE(none->_collider->Enabled());

    FtueController::_ftueStageType = Stage::RESOURCE;
    Frame();
    EXPECT_TRUE(staged->_ftueArrow->ActiveSelf());
    EXPECT_TRUE(none->_ftueArrow->ActiveSelf());
    FtueController::_ftueStageType = Stage::TILES;
    Frame();
    EXPECT_FALSE(staged->_ftueArrow->ActiveSelf());
    EXPECT_TRUE(none->_ftueArrow->ActiveSelf()) << "NONE keeps what Setup gave it";
    staged->Setup(nullptr, true, true, Stage::NONE);
    EXPECT_EQ(staged->_ftueStageType, Stage::RESOURCE) << "Setup with NONE keeps the stage";
}

// MOVE_TRAIN and the Player tag would normally collect, so the collider that Setup switched off is
// the one thing that prevents it here.
TEST(ResourcePickupDisabled, ADisabledTriggerIsNotCollected) {
    PickupWorld w;
    GameManager::_gameState = State::MOVE_TRAIN;
    ResourcePickup* pickup = PlacedPickup({3, 0, 3});
    pickup->Setup(nullptr, false, false, Stage::NONE);
    SceneObject* player = Toucher("Player");
    Frame();
    MoveTo(player, {3, 0, 3});
    EXPECT_FALSE(pickup->_pIsCollected());
}

// The game manager's pickup pools and its scrap search; nothing in the game uses them.
TEST(GameManagerResources, PoolsByTypeAndScrapOnActiveSectionsWithinTheRadius) {
    PickupWorld w;
    auto* gmObj = SceneObject::Create("GameManager");
    // The manager sits on an inactive object, so the test makes each call on it directly instead
    // of letting it run with the frames.
    gmObj->SetActive(false);
    auto* gm = gmObj->AddComponent<GameManager>();
    SceneObject* tmpl = w.Template("RopePickup");
    MakePickup(tmpl, Type::ROPE, 0);
    GameManager::ResourceParams rope;
    rope._resourceType = Type::ROPE;
    rope._prefabPool.Reset(PickupWorld::Pool(SceneObject::Create("Pickups"), "RopePool", tmpl, 1));
    gm->_resourceParams.push_back(rope);
    // The call goes to the entry held by the manager, because push_back stored a copy of the local
    // rope entry.
    gm->_resourceParams[0].InitialisePool(true);
    EXPECT_EQ(gm->AllocateResourceFromPool(Type::WOOD), nullptr) << "no entry for wood";
    SceneObject* got = gm->AllocateResourceFromPool(Type::ROPE);
    ASSERT_NE(got, nullptr);
    EXPECT_NE(got->GetComponent<ResourcePickup>(), nullptr);
    // Returning the rope object under a type that has no entry must leave it in play; the next
    // call, with the right type, takes it back.
    gm->ReturnResourceToPool(Type::WOOD, got);
    EXPECT_TRUE(got->ActiveSelf()) << "no entry: nothing happens";
    gm->ReturnResourceToPool(Type::ROPE, got);
    Frame();
    EXPECT_FALSE(got->ActiveSelf());

    // This has to run before _currentBiomeParams is set below, since it checks the search with no
    // biome to look in.
    EXPECT_TRUE(GameManager::FindResourcesOnBiomeFloor(Type::WOOD, {}, 0).empty()) << "no biome";
    // Terrain sections under the biome's pool object: two active, one inactive.
    auto* poolObj = SceneObject::Create("TerrainPool");
    GameManager::BiomeParams biome;
    biome._prefabPool.Reset(poolObj->AddComponent<PrefabPool>());
    GameManager::_currentBiomeParams = biome;
    // Sections are direct children of the object that carries the biome's pool, which is where the
    // search looks for them. SectionB lies 100 away so that a radius of 50 can leave it out.
    auto section = [&](const std::string& name, bool active, float z) {
        auto* s = Testing::Child(poolObj, name, {0, 0, z});
        s->SetActive(active);
        return s;
    };
    auto scrap = [](SceneObject* section, const std::string& name, float x, bool active = true) {
        Testing::Child(section, name, {x, 0, 0})->SetActive(active);
    };
    SceneObject* a = section("SectionA", true, 0);
    SceneObject* b = section("SectionB", true, 100);
    SceneObject* off = section("SectionOff", false, 0);
    scrap(a, "Scrap_Wood_1", 1);
    scrap(a, "Scrap_Metal_1", 2);
    scrap(a, "Scrap_Wood_hidden", 3, false);
    scrap(b, "Scrap_Wood_far", 0);
    scrap(off, "Scrap_Wood_off", 0);
    // This piece is a grandchild of the section. None of the expected lists contains it, because
    // the search looks only at a section's direct children.
    Testing::Child(Testing::Child(a, "Pile"), "Scrap_Wood_deep");

    // Joins the names in the order found, each followed by a comma, so one comparison checks both
    // the members and their order.
    auto names = [](const std::vector<SceneObject*>& found) {
        std::string out;
        for (SceneObject* o : found) out += o->Name() + ",";
        return out;
    };
    struct Case {
        Type type;
        float radius;
        const char* expected;
    };
    // A radius of 0 or below means no limit: the wood 100 away is found with 0, and the metal with
    // -1. Scrap_Wood_1 lies exactly 1 away, so a radius of 1 leaves it out. COIN filters nothing
    // by name, so even Pile is returned.
    const Case cases[] = {
        {Type::WOOD, 0, "Scrap_Wood_1,Scrap_Wood_far,"},
        {Type::WOOD, 50, "Scrap_Wood_1,"},
        {Type::WOOD, 1.0f, ""},  // strictly below the radius
        {Type::METAL, -1, "Scrap_Metal_1,"},
        {Type::ROPE, 0, ""},
        {Type::COIN, 0, "Scrap_Wood_1,Scrap_Metal_1,Pile,Scrap_Wood_far,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " " + std::to_string(c.radius));
        EXPECT_EQ(names(GameManager::FindResourcesOnBiomeFloor(c.type, {0, 0, 0}, c.radius)), c.expected);
    }
}
