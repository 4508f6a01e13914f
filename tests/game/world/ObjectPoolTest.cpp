/*
 * Checks how ObjectPool fills its child pools at start-up, lends copies through its static
 * Allocate calls and takes them back through the matching Return calls. The fixture builds the
 * pool object and its templates in code. Most tests then wire the fields with AllPools, call
 * OnStartInitialising and only afterwards allocate. Delayed returns make progress only while the
 * runtime is stepped, so the tests count frames to measure time. The last test leaves the fixture
 * aside and uses the pools of the Game scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/FidelityFacade.h"
#include "game/world/ObjectPool.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/assets/SceneManager.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using Platform::LogLevel;
using Platform::SceneObject;
using Testing::RT;

namespace {

// Thirty frames make one second, so a delay of 2 s is 60 steps in the tests below.
constexpr double kFrame = 1.0 / 30.0;

// The game scene's pool object with one child pool per field, each over its own template.
class ObjectPoolF : public ::testing::Test {
protected:
    // The holder is switched off before templates are put under it, which keeps them out of the
    // active scene while they serve as sources for copies. The device test calls this again by
    // hand after restarting the runtime.
    void SetUp() override {
        holder_ = SceneObject::Create("Templates");
        holder_->SetActive(false);
        root_ = SceneObject::Create("ObjectPool");
        pools = root_->AddComponent<ObjectPool>();
    }

    SceneObject* Template(const std::string& name) {
        SceneObject* t = SceneObject::Create(name);
        t->GetTransform()->SetParent(holder_->GetTransform(), false);
        return t;
    }

    // Taking a pointer to member lets one helper wire whichever field is named. The template gets
    // the pool's name plus "Fx", so "Coin" yields CoinFx, the name MadeFrom later reports.
    PrefabPool* Pool(Platform::Ref<PrefabPool> ObjectPool::*field, const std::string& name, int count = 2) {
        SceneObject* child = SceneObject::Create(name);
        child->GetTransform()->SetParent(root_->GetTransform(), false);
        auto* pool = child->AddComponent<PrefabPool>();
        pool->_prefabs.push_back({Template(name + "Fx"), count});
        pool->_onInstantiateFailed = PrefabPool::EInstantiateFailedPolicy::GROW_BY_ONE;
        (pools->*field).Reset(pool);
        return pool;
    }

    // Must run before OnStartInitialising, which reads these fields. The two low fidelity
    // templates belong to no pool here; they show up in one only if start-up swaps them in.
    void AllPools() {
        impact = Pool(&ObjectPool::_impactPfxPool, "Impact");
        zombie = Pool(&ObjectPool::_zombiePool, "Zombie");
        blood = Pool(&ObjectPool::_zombieBloodPool, "Blood");
        surface = Pool(&ObjectPool::_surfaceImpactPool, "Surface");
        pickup = Pool(&ObjectPool::_pickupPool, "Pickup");
        poof = Pool(&ObjectPool::_poofPool, "Poof");
        carriage = Pool(&ObjectPool::_carriagePlacementPool, "Carriage");
        hit = Pool(&ObjectPool::_zombieHitPool, "Hit");
        coin = Pool(&ObjectPool::_coinPool, "Coin");
        pools->_lowFidelityPickupPreFab.Reset(Template("PickupLoFi"));
        pools->_lowFidelityZombieHitPreFab.Reset(Template("ZombieHitLoFi"));
    }

    // Looks at the first copy only. An empty string means the pool holds no copies yet, and "?" a
    // copy with no template recorded.
    static std::string MadeFrom(PrefabPool* pool) {
        if (pool->InstanceDatas().empty()) return "";
        const auto& data = pool->InstanceDatas().front();
        return data._prefab ? data._prefab->Name() : "?";
    }

    // Plain pointers to objects that live in the test runtime; the fixture does not free them.
    // After a runtime restart they must be set anew through SetUp and AllPools.
    SceneObject* holder_ = nullptr;
    SceneObject* root_ = nullptr;
    ObjectPool* pools = nullptr;
    PrefabPool *impact = nullptr, *zombie = nullptr, *blood = nullptr, *surface = nullptr, *pickup = nullptr,
               *poof = nullptr, *carriage = nullptr, *hit = nullptr, *coin = nullptr;
};

}  // namespace

TEST_F(ObjectPoolF, StartUpFillsThePoolsAndSwapsInLowFidelityTemplatesBeforeAScoredHighDevice) {
    // None has no FidelityFacade at all and keeps the normal templates, whereas Unscored has one
    // left at its defaults and gets the low fidelity ones.
    enum class Device { None, Unscored, ForcedLow, High };
    struct Case {
        Device device;
        const char* pickupFrom;
        const char* hitFrom;
    };
    const Case cases[] = {
        {Device::None, "PickupFx", "HitFx"},
        {Device::Unscored, "PickupLoFi", "ZombieHitLoFi"},
        {Device::ForcedLow, "PickupLoFi", "ZombieHitLoFi"},
        {Device::High, "PickupFx", "HitFx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.device));
        // Each case starts in a fresh runtime, so the facade and filled pools of one device cannot
        // affect the next.
        Testing::StopTestRuntime();
        Testing::StartTestRuntime();
        SetUp();
        AllPools();
        if (c.device != Device::None) {
            auto* fidelity = SceneObject::Create("Fidelity")->AddComponent<FidelityFacade>();
            if (c.device == Device::ForcedLow) fidelity->_isForceLowFidelity = true;
            if (c.device == Device::High) fidelity->_lowFidelityThreshold = -10;  // any score is high
        }
        // The impact pool was filled by someone already: it keeps its copies.
        impact->Initialize();
        // Remembered so that the check after start-up can prove the same copy is still there, and
        // not an equal one made by a second fill.
        const auto before = impact->InstanceDatas().front()._instance.Get();

        Testing::LogCapture log;
        EXPECT_EQ(pools->_pInitialisationState(), InitialisationState::WAITING_TO_START);
        pools->OnStartInitialising();
        EXPECT_EQ(pools->_pInitialisationState(), InitialisationState::FINISHED);
        // All the work is done inside OnStartInitialising, so the first update already reports
        // FINISHED.
        EXPECT_EQ(pools->OnUpdateInitialising(), InitialisationState::FINISHED);
        EXPECT_EQ(log.Count(LogLevel::Error), 0u);

        EXPECT_EQ(MadeFrom(pickup), c.pickupFrom);
        EXPECT_EQ(MadeFrom(hit), c.hitFrom);
        EXPECT_EQ(impact->InstanceDatas().front()._instance.Get(), before);
        for (PrefabPool* p : {impact, zombie, blood, surface, pickup, hit, coin}) EXPECT_TRUE(p->_pIsInitialised());
        // Start-up leaves these two pools empty; their first allocation fills them.
        EXPECT_FALSE(poof->_pIsInitialised());
        EXPECT_FALSE(carriage->_pIsInitialised());
    }
}

// The same unscored device as in the test above, where the swap did happen. Here the pool is
// filled first, and then neither its copies nor its template entry may change.
TEST_F(ObjectPoolF, APickupPoolFilledBeforeStartUpKeepsItsCopiesOnALowFidelityDevice) {
    AllPools();
    SceneObject::Create("Fidelity")->AddComponent<FidelityFacade>();
    pickup->Initialize();
    pools->OnStartInitialising();
    EXPECT_EQ(MadeFrom(pickup), "PickupFx");
    EXPECT_EQ(pickup->_prefabs[0]._prefab->Name(), "PickupFx");
}

// No frame is stepped between the allocation and the checks, so the fill has to happen inside the
// call itself.
TEST_F(ObjectPoolF, TheFirstPoofAllocationFillsThatPoolInThatFrame) {
    AllPools();
    pools->OnStartInitialising();
    ASSERT_FALSE(poof->_pIsInitialised());
    SceneObject* fx = ObjectPool::AllocatePoofPfxFromPool(Platform::Vector3{1, 2, 3});
    ASSERT_NE(fx, nullptr);
    EXPECT_TRUE(poof->_pIsInitialised());
    EXPECT_TRUE(fx->ActiveSelf());
    EXPECT_EQ(fx->GetTransform()->Position(), (Platform::Vector3{1, 2, 3}));
    EXPECT_NE(ObjectPool::AllocateCarriagePfxFromPool(), nullptr);
    EXPECT_TRUE(carriage->_pIsInitialised());
}

TEST_F(ObjectPoolF, ReturnsWaitScaledTimeAndNeverEndInTheirOwnFrame) {
    AllPools();
    pools->OnStartInitialising();
    SceneObject* c = ObjectPool::AllocateCoinFromPool(Platform::Vector3{0, 0, 0});
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(coin->_pActiveCount(), 1);
    // Even a delay of zero leaves the coin active and counted until the next step.
    ObjectPool::ReturnCoinToPool(c, 0.0f);
    EXPECT_EQ(coin->_pActiveCount(), 1);
    EXPECT_TRUE(c->ActiveSelf());
    RT().Step(kFrame);
    EXPECT_EQ(coin->_pActiveCount(), 0);
    EXPECT_FALSE(c->ActiveSelf());

    // 2 s of scaled time: paused time does not count.
    SceneObject* fx = ObjectPool::AllocateImpactPfxFromPool(Platform::Vector3{0, 0, 0});
    // The steps add up to 30 frames, then 60 paused ones that count for nothing, then 29: 59
    // frames or about 1.97 s, still short of the delay. Two more make 61, past 2 s with a frame to
    // spare for rounding.
    ObjectPool::ReturnImpactPfxToPool(fx, 2.0f);
    RT().StepFrames(30, kFrame);
    Platform::Time::SetTimeScale(0.0f);
    RT().StepFrames(60, kFrame);
    EXPECT_TRUE(fx->ActiveSelf());
    Platform::Time::SetTimeScale(1.0f);
    RT().StepFrames(29, kFrame);
    EXPECT_TRUE(fx->ActiveSelf());
    RT().StepFrames(2, kFrame);
    EXPECT_FALSE(fx->ActiveSelf());
    EXPECT_EQ(impact->_pActiveCount(), 0);
}

TEST_F(ObjectPoolF, AnObjectDestroyedBeforeItsReturnIsSkippedSilently) {
    AllPools();
    pools->OnStartInitialising();
    SceneObject* train = SceneObject::Create("Train");
    SceneObject* fx = ObjectPool::AllocatePickupPfxFromPool(Platform::Vector3{0, 0, 0});
    // Hanging the effect under the train makes it go when the train is destroyed, while its return
    // is still pending.
    fx->GetTransform()->SetParent(train->GetTransform());
    ObjectPool::ReturnPickupPfxToPool(fx, 3.0f);
    RT().Destroy(train);
    // Capture starts after the destruction, so it covers the wait alone. The 3 s delay ends after
    // 90 frames, and 120 are stepped to run well past it.
    Testing::LogCapture log;
    RT().StepFrames(120, kFrame);
    EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0u);
}

TEST_F(ObjectPoolF, EnemiesAreCountedAndReturnAtOnce) {
    AllPools();
    pools->OnStartInitialising();
    SceneObject* a = ObjectPool::AllocateZombieFromPool();
    SceneObject* b = ObjectPool::AllocateZombieFromPool();
    EXPECT_EQ(pools->_pNumZombies(), 2);
    // Takes no delay, and the count and active flag are checked without a step in between.
    ObjectPool::ReturnZombieToPool(a);
    EXPECT_EQ(pools->_pNumZombies(), 1);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_TRUE(b->ActiveSelf());
    SceneObject* h = ObjectPool::AllocateZombieHitPfxFromPool();
    ObjectPool::ReturnZombieHitPfxToPool(h, 0.5f);
    // Half a second is 15 frames; the sixteenth is margin.
    RT().StepFrames(16, kFrame);
    EXPECT_FALSE(h->ActiveSelf());
}

TEST_F(ObjectPoolF, AnEmptyFieldGivesNoneReturnsNothingAndStartUpNamesIt) {
    AllPools();
    pools->_coinPool.Reset();
    pools->_zombiePool.Reset();  // dormant: no error for it
    Testing::LogCapture log;
    pools->OnStartInitialising();
    EXPECT_TRUE(log.HasExact(LogLevel::Error, "[ObjectPool] OnStartInitialising: _coinPool is not set"));
    // Exactly one error for two empty fields, and start-up still finishes.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_EQ(pools->_pInitialisationState(), InitialisationState::FINISHED);

    EXPECT_EQ(ObjectPool::AllocateCoinFromPool(Platform::Vector3{0, 0, 0}), nullptr);
    EXPECT_EQ(ObjectPool::AllocateZombieFromPool(), nullptr);
    // A failed allocation must not raise the enemy count.
    EXPECT_EQ(pools->_pNumZombies(), 0);
    // An object no pool handed out, given back while both fields are empty. The frames that follow
    // give the zero delay return time to run; the object must stay active and no further error may
    // appear.
    SceneObject* stray = SceneObject::Create("Stray");
    ObjectPool::ReturnCoinToPool(stray, 0.0f);
    ObjectPool::ReturnZombieToPool(stray);
    RT().StepFrames(3, kFrame);
    EXPECT_TRUE(stray->ActiveSelf());
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST(ObjectPoolScene, TheGameSceneFillsItsLivePoolsWithoutErrors) {
    Testing::LogCapture log;
    ASSERT_NE(Platform::SceneManager::LoadScene("Game"), nullptr);
    RT().StepFrames(3, kFrame);
    ObjectPool* pools = ObjectPool::_pInstance();
    ASSERT_NE(pools, nullptr);
    EXPECT_EQ(pools->_pInitialisationState(), InitialisationState::FINISHED);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_EQ(pools->_coinPool->_pPoolSize(), 64);
    EXPECT_FALSE(pools->_poofPool->_pIsInitialised());
    SceneObject* fx = ObjectPool::AllocatePoofPfxFromPool(Platform::Vector3{0, 1, 0});
    ASSERT_NE(fx, nullptr);
    ObjectPool::ReturnPoofPfxToPool(fx, 3.0f);
    // The 3 s delay takes 90 frames, so 100 leave ten over.
    RT().StepFrames(100, kFrame);
    EXPECT_FALSE(fx->ActiveSelf());
}
