/*
 * Drives instance managers on top of real prefab pools and checks when they initialise, in what
 * order creation and destruction are announced, and which pool an instance returns to. Unit and
 * its manager Units write into one static trace, which the fixture clears before each test, so the
 * order of their entries shows who was told first. The fixture builds a template under an inactive
 * holder, an uninitialised pool around it, and a manager that is configured while inactive and
 * then switched on. The pool is left to the manager to initialise.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pools/InstanceManager.h"
#include "core/pools/PrefabPool.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/reflection/Registry.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using Platform::LogLevel;
using Platform::SceneObject;
using Testing::RT;
using VeltoEngine::EInitializeType;
using Policy = PrefabPool::EInstantiateFailedPolicy;

namespace InstanceManagerTest {

// Built on first use and kept for the whole run, so entries from one test would reach the next
// without the clearing in SetUp.
std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

// An instance that brings its own list link and remembers who can destroy it. As it has a single
// link, it can be in one manager's list at a time.
class Unit : public Platform::Component, public VeltoEngine::InstanceManager<Unit>::IInstance {
public:
    VeltoEngine::LinkedListNode<Unit> node{this};
    // Set while the unit is live and null again after its destruction, as CreateAndDestroyOrder
    // checks.
    VeltoEngine::IObjectDestroyer<Unit>* destroyer = nullptr;

    VeltoEngine::LinkedListNode<Unit>* _pInstanceListNode() override { return &node; }
    void _pInstanceDestroyer(VeltoEngine::IObjectDestroyer<Unit>* d) override { destroyer = d; }
    void OnInstanceCreated() override { Trace().push_back("unit created " + Tag()); }
    void OnDestroyInstance() override { Trace().push_back("unit destroy " + Tag()); }
    // Copies of one template share a name, so the instance id tells them apart in the trace.
    std::string Tag() const { return std::to_string(GetSceneObject()->GetInstanceID()); }
};

// Opens the manager's create and destroy calls to the tests and records its hooks. Each override
// still calls the base, so the normal behaviour stays in force.
class Units : public VeltoEngine::InstanceManager<Unit> {
public:
    using InstanceManager::CreateInstance;
    using InstanceManager::DestroyAllInstances;
    using InstanceManager::DestroyInstance;
    // Counted apart from the trace: a second subscription to the same pool would show up as two
    // counts for one event.
    int allocatedHooks = 0, freeHooks = 0;

protected:
    void OnInstanceCreated(Unit* u) override {
        // The base runs first, so whatever it traced would precede the manager's entry. The
        // expected order has the unit's entry after it, which means the unit is told once this
        // hook has returned.
        InstanceManager::OnInstanceCreated(u);
        Trace().push_back("manager created " + u->Tag());
    }
    void OnDestroyInstance(Unit* u) override {
        InstanceManager::OnDestroyInstance(u);
        Trace().push_back("manager destroy " + u->Tag());
    }
    void OnSetInstanceStateAllocated(Unit* u) override {
        ++allocatedHooks;
        InstanceManager::OnSetInstanceStateAllocated(u);
    }
    void OnSetInstanceStateFree(Unit* u) override {
        ++freeHooks;
        InstanceManager::OnSetInstanceStateFree(u);
    }
};

// A second manager type over the same units, used for the one-per-type rule. The tests keep
// several Units managers alive side by side, so that rule cannot be tried on them.
class Boss : public VeltoEngine::InstanceManager<Boss, Unit> {};

}  // namespace InstanceManagerTest

PLATFORM_REGISTER(InstanceManagerTest::Unit, Platform::Component, );

using namespace InstanceManagerTest;

namespace {

class InstanceManagerF : public ::testing::Test {
protected:
    void SetUp() override {
        Trace().clear();
        holder_ = SceneObject::Create("Templates");
        // Inactive before any template is attached, so components added to templates do not run
        // their creation hooks.
        holder_->SetActive(false);
    }

    // Gives an uninitialised pool with one template entry. Without the Unit component the pool
    // still works, but its copies are useless to a manager of units.
    PrefabPool* Pool(int copies, Policy policy = Policy::FAIL, bool withUnit = true) {
        SceneObject* t = SceneObject::Create("Unit");
        t->GetTransform()->SetParent(holder_->GetTransform(), false);
        if (withUnit) t->AddComponent<Unit>();
        auto* pool = SceneObject::Create("Pool")->AddComponent<PrefabPool>();
        pool->_prefabs.push_back({t, copies});
        pool->_onInstantiateFailed = policy;
        return pool;
    }

    // Settings go in before the creation hook runs, as the editor's do.
    template <class M = Units>
    M* Manager(PrefabPool* pool, EInitializeType type = EInitializeType::AWAKE, const std::string& name = "Manager") {
        // The order matters: a component added to an inactive object waits with its creation hook
        // until SetActive(true). A manager of type AWAKE therefore initialises inside that last
        // call, with its type and pool already in place.
        SceneObject* o = SceneObject::Create(name);
        o->SetActive(false);
        auto* m = o->AddComponent<M>();
        m->_initType = type;
        m->SetPrefabPool(pool);
        o->SetActive(true);
        return m;
    }

    // Copies the live list in its own order, oldest first, so that it can be compared with a plain
    // vector.
    static std::vector<Unit*> Live(const Units& m) {
        std::vector<Unit*> out;
        for (Unit* u : m._pInstances()) out.push_back(u);
        return out;
    }

    SceneObject* holder_ = nullptr;
};

}  // namespace

TEST_F(InstanceManagerF, InitTypes) {
    // The flags follow one manager through four stages and are cumulative: once a type has
    // initialised, the later flags stay true. START, for example, is false on creation and true
    // from the first frame on.
    struct Case {
        EInitializeType type;
        bool onCreation, afterFrame, afterInitialize, afterStartUp;
    } cases[] = {
        {EInitializeType::AWAKE, true, true, true, true},
        {EInitializeType::START, false, true, true, true},
        {EInitializeType::MANUAL, false, false, true, true},
        {EInitializeType::INIT_FACADE, false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(VeltoEngine::ToString(c.type));
        Units* m = Manager(Pool(1), c.type);
        EXPECT_EQ(m->_pIsInitialized(), c.onCreation);
        RT().Step(0.02);
        EXPECT_EQ(m->_pIsInitialized(), c.afterFrame);
        Testing::LogCapture cap;
        // Called for every type, but only MANUAL may initialise this way. The others log an error
        // and keep the state they had.
        m->Initialize();
        EXPECT_EQ(m->_pIsInitialized(), c.afterInitialize);
        EXPECT_EQ(cap.HasExact(LogLevel::Error, std::string("[InstanceManager] Initialize: Unexpected init type: ") +
                                                    VeltoEngine::ToString(c.type)),
                  c.type != EInitializeType::MANUAL);
        // The start-up state is separate from being initialised: even an AWAKE manager still waits
        // here, and start-up must then finish without initialising it a second time.
        EXPECT_EQ(m->_pInitialisationState(), InitialisationState::WAITING_TO_START);
        m->OnStartInitialising();
        EXPECT_EQ(m->OnUpdateInitialising(), InitialisationState::FINISHED);
        EXPECT_EQ(m->_pIsInitialized(), c.afterStartUp);
        // Each initialised exactly once, whichever way it came.
        EXPECT_FALSE(cap.Has(LogLevel::Warning, "[InstanceManager] _Initialize: Reinitializing"));
        // The manager initialised its pool, whose own init type is manual.
        EXPECT_EQ(m->_pPrefabPool()->_pIsInitialised(), c.afterStartUp);
    }
}

TEST_F(InstanceManagerF, CreateAndDestroyOrder) {
    Units* m = Manager(Pool(2));
    Unit* a = m->CreateInstance();
    Unit* b = m->CreateInstance();
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(b->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(Live(*m), (std::vector<Unit*>{a, b}));
    EXPECT_EQ(a->destroyer, m);
    // On creation the manager's hook comes before the unit's own; on destruction below, the unit
    // hears first and the manager second.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"manager created " + a->Tag(), "unit created " + a->Tag(),
                                                 "manager created " + b->Tag(), "unit created " + b->Tag()}));
    EXPECT_EQ(m->allocatedHooks, 2);

    // Exhausted under FAIL: none, nothing changes.
    Trace().clear();
    EXPECT_EQ(m->CreateInstance(), nullptr);
    EXPECT_EQ(Live(*m).size(), 2u);
    EXPECT_TRUE(Trace().empty());

    // Works from the oldest to the newest instance, finishing both calls for one before starting
    // the next.
    m->DestroyAllInstances();
    EXPECT_EQ(Trace(), (std::vector<std::string>{"unit destroy " + a->Tag(), "manager destroy " + a->Tag(),
                                                 "unit destroy " + b->Tag(), "manager destroy " + b->Tag()}));
    EXPECT_TRUE(Live(*m).empty());
    EXPECT_EQ(a->destroyer, nullptr);
    EXPECT_FALSE(a->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(m->_pPrefabPool()->_pActiveCount(), 0);
    // Only a lower bound: a pool also raises the free event for new copies during initialisation,
    // and this test does not fix whether the manager hears those.
    EXPECT_GE(m->freeHooks, 2);

    // The instance can ask for its own end.
    Unit* c = m->CreateInstance();
    // The destroyer was cleared when the copies went back, so this works only because
    // CreateInstance sets it again on a reused copy.
    c->destroyer->DestroyObject(c);
    EXPECT_TRUE(Live(*m).empty());
}

TEST_F(InstanceManagerF, ReusedLiveInstanceEndsItsOldLifeFirst) {
    Units* m = Manager(Pool(1, Policy::USE_OLDEST));
    Unit* a = m->CreateInstance();
    Trace().clear();
    // The single copy is still live, so the pool takes it over. The manager has to close its old
    // life first; otherwise the unit would be created twice in a row and its one link would be
    // inserted while still in the list.
    EXPECT_EQ(m->CreateInstance(), a);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"unit destroy " + a->Tag(), "manager destroy " + a->Tag(),
                                                 "manager created " + a->Tag(), "unit created " + a->Tag()}));
    EXPECT_EQ(Live(*m), std::vector<Unit*>{a});
}

TEST_F(InstanceManagerF, GivingBackWhatIsNotLiveHereChangesNothing) {
    Units* m = Manager(Pool(2));
    Units* other = Manager(Pool(1), EInitializeType::AWAKE, "Other");
    Unit* a = m->CreateInstance();
    Unit* foreign = other->CreateInstance();
    m->DestroyInstance(a);
    Trace().clear();
    Testing::LogCapture cap;
    // Three cases to refuse: already given back, null, and live in another manager. Each costs one
    // error and must not reach the hooks or the pool.
    m->DestroyInstance(a);
    m->DestroyInstance(nullptr);
    m->DestroyInstance(foreign);
    EXPECT_EQ(cap.Count(LogLevel::Error), 3u);
    EXPECT_TRUE(cap.Has(LogLevel::Error, "[InstanceManager] DestroyInstance: "));
    EXPECT_TRUE(Trace().empty());
    EXPECT_EQ(Live(*other), std::vector<Unit*>{foreign});
    EXPECT_TRUE(foreign->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(m->_pPrefabPool()->_pActiveCount(), 0);
}

TEST_F(InstanceManagerF, CopyWithoutTheInstanceComponentGivesNone) {
    Units* m = Manager(Pool(1, Policy::FAIL, false));
    Testing::LogCapture cap;
    EXPECT_EQ(m->CreateInstance(), nullptr);
    EXPECT_TRUE(cap.Has(LogLevel::Error, "[InstanceManager] CreateInstance: "));
    // The copy was already taken from the pool when the missing component was noticed, so it has
    // to be put back or it would stay in use with no owner.
    EXPECT_EQ(m->_pPrefabPool()->_pActiveCount(), 0);
    // The manager's hooks take a Unit, and this copy has none to pass, so neither of them runs.
    EXPECT_EQ(m->allocatedHooks, 0);
    EXPECT_EQ(m->freeHooks, 0);

    // A manager without a pool can be switched on and simply creates nothing.
    Units* none = Manager(nullptr);
    EXPECT_EQ(none->CreateInstance(), nullptr);
}

TEST_F(InstanceManagerF, InstancesGoBackToTheirOwnPoolAfterAPoolChange) {
    PrefabPool* first = Pool(1);
    PrefabPool* second = Pool(1);
    Units* m = Manager(first);
    Unit* a = m->CreateInstance();
    Testing::LogCapture cap;
    // Replacing the pool of an initialised manager initialises the new one at once. The instance
    // from the first pool stays live through the change.
    m->SetPrefabPool(second);
    EXPECT_TRUE(cap.HasExact(LogLevel::Warning, "[InstanceManager] SetPrefabPool: Reinitializing prefab pool"));
    EXPECT_TRUE(second->_pIsInitialised());
    Unit* b = m->CreateInstance();
    ASSERT_NE(b, nullptr);
    // Needs the right pool for each instance: handing the first unit to the second pool would log
    // "Unexpected instance" and leave the first pool's copy active.
    m->DestroyAllInstances();
    EXPECT_EQ(first->_pActiveCount(), 0);
    EXPECT_EQ(second->_pActiveCount(), 0);
    EXPECT_FALSE(cap.Has(LogLevel::Error, "Unexpected instance"));
    EXPECT_FALSE(a->GetSceneObject()->ActiveSelf());

    // Back to the first pool and initialised again: still one subscription per pool.
    m->SetPrefabPool(first);
    // Initialize accepts only the MANUAL type, so the type is switched to get a second
    // initialisation through.
    m->_initType = EInitializeType::MANUAL;
    m->Initialize();
    // Compared as a difference, because earlier creations have already raised the counter. A pool
    // subscribed twice would add 2.
    const int before = m->allocatedHooks;
    m->CreateInstance();
    EXPECT_EQ(m->allocatedHooks, before + 1);
}

TEST_F(InstanceManagerF, OneManagerPerType) {
    Boss* first = Manager<Boss>(Pool(1));
    EXPECT_EQ(Boss::_pInstance(), first);
    Boss* second = Manager<Boss>(Pool(1), EInitializeType::AWAKE, "Second");
    // Fetched while the second manager still exists; the raw pointer must not be used after the
    // step, but the Ref can be asked whether its object is gone.
    SceneObject* secondObj = second->GetSceneObject();
    const Platform::Ref<SceneObject> secondRef(secondObj);
    // The type is AWAKE, yet the duplicate stays uninitialised: it gives way to the first and is
    // destroyed by the next frame.
    EXPECT_FALSE(second->_pIsInitialized());
    RT().Step(0.02);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(Boss::_pInstance(), first);
    // Destroying the holder of the slot empties it, so no dangling pointer remains for later
    // users.
    RT().Destroy(first->GetSceneObject(), true);
    EXPECT_EQ(Boss::_pInstance(), nullptr);
}
