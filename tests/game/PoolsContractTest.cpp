// What the game's pooled copies (coins, pickups, flying icons, effects) rely on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/pools/OnDemandPrefabPool.h"
#include "core/pools/PrefabPool.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/reflection/Registry.h"
#include "support/TestRuntime.h"

using Platform::SceneObject;
using Platform::Vector3;
using Testing::RT;
using Policy = PrefabPool::EInstantiateFailedPolicy;

namespace Carriages::Contract {

// The trace is shared by all coins. The second static runs its initialiser on the first call
// alone, so the clearing action is registered once, however often the function is called.
std::vector<std::string>& CoinTrace() {
    static std::vector<std::string> trace;
    static bool reset = Platform::ResetRegistry::Add([] { trace.clear(); });
    (void)reset;
    return trace;
}

// A pooled coin: notes the world x it sees in its enable hook and in the pool's hand-out.
class PooledCoin : public Platform::Component, public PrefabPool::IPoolCallbacks {
public:
    void OnInstantiated(PrefabPool*) override {}
    // The pool calls this after it has placed the copy, so the x noted here is the one asked for.
    void OnAllocatedFromPool() override { Note("allocated"); }
    void OnReturnToPool() override { Note("returned"); }

protected:
    // Runs when the copy is switched on, which the pool does before it moves the copy; the x noted
    // here is still the old one.
    void OnEnable() override {
        Component::OnEnable();
        Note("enable");
    }

private:
    void Note(const std::string& what) {
        // The cast drops the fraction, so 7.0 is noted as "@7"; positions in these tests are whole
        // numbers for that reason.
        CoinTrace().push_back(what + "@" + std::to_string(static_cast<int>(GetTransform()->Position().x)));
    }
};

// Returns a reference to the pointer, so a test can assign the template through the call. The
// pointer is static and lasts beyond the test that sets it.
SceneObject*& FlyingIconTemplate() {
    static SceneObject* t = nullptr;
    return t;
}

class FlyingIcon : public Platform::Component {};

// The class passes itself to its base, which gives it an _pInstance of its own type. The base asks
// _pPrefab for the object to copy.
class FlyingIconPool : public VeltoEngine::OnDemandPrefabPool<FlyingIconPool, FlyingIcon> {
protected:
    SceneObject* _pPrefab() override { return FlyingIconTemplate(); }
};

}  // namespace Carriages::Contract

PLATFORM_REGISTER(Carriages::Contract::PooledCoin, Platform::Component, );
PLATFORM_REGISTER(Carriages::Contract::FlyingIcon, Platform::Component, );

namespace Carriages::Contract {
namespace {

class GamePools : public ::testing::Test {
protected:
    void SetUp() override {
        holder_ = SceneObject::Create("Templates");
        // Templates are parented here while the holder is inactive, so they are not active in the
        // hierarchy themselves.
        holder_->SetActive(false);
    }
    SceneObject* Template(const std::string& name) {
        SceneObject* t = SceneObject::Create(name);
        // Parented before the coin component is added, so that the template's own enable hook does
        // not run and write to the trace.
        t->GetTransform()->SetParent(holder_->GetTransform(), false);
        t->AddComponent<PooledCoin>();
        return t;
    }
    // The prefab, its number of copies and the policy have to be set before Initialize, which
    // fills the pool from them.
    PrefabPool* Pool(int count, Policy policy) {
        PrefabPool* pool = SceneObject::Create("CoinPool")->AddComponent<PrefabPool>();
        pool->_prefabs.push_back({Template("Coin"), count});
        pool->_onInstantiateFailed = policy;
        pool->Initialize();
        return pool;
    }
    SceneObject* holder_ = nullptr;
};

TEST_F(GamePools, ExhaustionPolicies) {
    PrefabPool* fail = Pool(2, Policy::FAIL);
    fail->AllocateFromPool();
    SceneObject* oldest = fail->AllocateFromPool();
    // Both copies are out, so FAIL gives null and leaves the size at 2; callers under this policy
    // have to expect null.
    EXPECT_EQ(fail->AllocateFromPool(), nullptr);
    EXPECT_EQ(fail->_pPoolSize(), 2);

    PrefabPool* reuse = Pool(2, Policy::USE_OLDEST);
    oldest = reuse->AllocateFromPool();
    reuse->AllocateFromPool();
    // Cleared once the pool is drained, so the trace holds the repeated hand-out alone.
    CoinTrace().clear();
    // Handed out again without going back through the return callbacks.
    EXPECT_EQ(reuse->AllocateFromPool(Vector3(3, 0, 0)), oldest);
    // There is no enable entry either: the copy was active all along. Set-up kept in OnEnable
    // would be skipped for a reused copy.
    EXPECT_EQ(CoinTrace(), (std::vector<std::string>{"allocated@3"}));

    PrefabPool* grow = Pool(16, Policy::GROW_DOUBLE);
    for (int i = 0; i < 16; ++i) ASSERT_NE(grow->AllocateFromPool(), nullptr);
    // The 17th request finds all 16 copies out and doubles the pool to 32, leaving 15 free.
    EXPECT_NE(grow->AllocateFromPool(), nullptr);
    EXPECT_EQ(grow->_pPoolSize(), 32);
    EXPECT_EQ(grow->_pActiveCount(), 17);
}

TEST_F(GamePools, PlacementDependentSetUpBelongsInTheHandOutNotTheEnableHook) {
    PrefabPool* pool = Pool(1, Policy::FAIL);
    SceneObject* parent = SceneObject::Create("Track");
    parent->GetTransform()->SetPosition(Vector3(100, 0, 0));
    // An offset and a scale on the parent tell world from local values. Taken as local, x = 7
    // would land at 100 + 2 * 7 = 214. Kept in the world, it becomes the local x (7 - 100) / 2 =
    // -46.5.
    parent->GetTransform()->SetLocalScale(Vector3(2, 2, 2));
    CoinTrace().clear();
    SceneObject* coin = pool->AllocateFromPool(Vector3(7, 0, 0), std::nullopt, parent->GetTransform());
    ASSERT_NE(coin, nullptr);
    // The hook ran at x = 0 and the hand-out at x = 7, so work that depends on the place goes into
    // OnAllocatedFromPool.
    EXPECT_EQ(CoinTrace(), (std::vector<std::string>{"enable@0", "allocated@7"}));
    // Under a parent the copy keeps its world placement and its old local scale.
    EXPECT_EQ(coin->GetTransform()->Parent(), parent->GetTransform());
    EXPECT_FLOAT_EQ(coin->GetTransform()->Position().x, 7.0f);
    // The scale is not corrected for the parent: keeping the world size would need 0.5, so this
    // coin appears at twice its size.
    EXPECT_FLOAT_EQ(coin->GetTransform()->LocalScale().x, 1.0f);

    // A return switches the copy off, hangs it under the pool again and zeroes its local position,
    // which wipes the last placement.
    pool->ReturnToPool(coin);
    EXPECT_FALSE(coin->ActiveSelf());
    EXPECT_EQ(coin->GetTransform()->Parent(), pool->GetTransform());
    EXPECT_EQ(coin->GetTransform()->LocalPosition(), Vector3(0, 0, 0));
}

TEST_F(GamePools, AnOnDemandPoolMakesSixteenNamedCopies) {
    SceneObject* t = SceneObject::Create("FlyingIcon");
    t->GetTransform()->SetParent(holder_->GetTransform(), false);
    t->AddComponent<FlyingIcon>();
    // Has to be set before the first _pInstance call, because the pool takes its template from
    // here.
    FlyingIconTemplate() = t;
    FlyingIconPool* pool = FlyingIconPool::_pInstance();
    ASSERT_NE(pool, nullptr);
    ASSERT_EQ(pool->_pPoolSize(), 16);
    for (const auto& d : pool->InstanceDatas()) EXPECT_EQ(d._instance->Name(), "FlyingIcon (Clone)");
    FlyingIcon* icon = pool->InstantiateTyped();
    ASSERT_NE(icon, nullptr);
    // The template sits under the inactive holder, but a copy that is handed out is active in the
    // hierarchy.
    EXPECT_TRUE(icon->GetSceneObject()->ActiveInHierarchy());
    // The template belongs to this test, so the static pointer to it is cleared before the test
    // ends.
    FlyingIconTemplate() = nullptr;
}

}  // namespace
}  // namespace Carriages::Contract
