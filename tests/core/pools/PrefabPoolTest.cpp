/*
 * Exercises a pool that copies template objects ahead of time, hands the copies out, takes them
 * back and, by policy, refuses, reuses or grows when none is free. Recorder components on the
 * templates write each creation, activation and pool callback with the current x position into a
 * static trace, so one string list proves both order and placement. The fixture clears that trace
 * and keeps templates under an inactive holder. Settings must be on a pool before it initialises,
 * so tests that change them ask for an uninitialised pool. Copies made outside play, copies
 * destroyed from outside and self-creating pools are covered as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/pools/OnDemandPrefabPool.h"
#include "core/pools/PrefabPool.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneFiles.h"
#include "platform/assets/SceneManager.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "platform/reflection/Registry.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using Platform::LogLevel;
using Platform::SceneObject;
using Platform::Vector3;
using Testing::RT;
using Policy = PrefabPool::EInstantiateFailedPolicy;

namespace PrefabPoolTest {

// Shared by all recorders and kept between tests; SetUp empties it.
std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

// Writes what happens to it into the shared trace, with the x of its world position.
class Recorder : public Platform::Component, public PrefabPool::IPoolCallbacks {
public:
    std::string label;  // copied to the copies
    int instantiated = 0, allocated = 0, returned = 0;
    // The pool passed to the first callback, kept so a test can compare it with the pool that made
    // the copy.
    PrefabPool* pool = nullptr;

    void OnInstantiated(PrefabPool* p) override {
        ++instantiated;
        pool = p;
        Note("instantiated");
    }
    void OnAllocatedFromPool() override {
        ++allocated;
        Note("allocated");
    }
    void OnReturnToPool() override {
        ++returned;
        Note("returned");
    }

protected:
    void OnCreate() override {
        Component::OnCreate();
        Note("create");
    }
    void OnEnable() override {
        Component::OnEnable();
        Note("enable");
    }

private:
    void Note(const std::string& what) {
        // Read at the moment of the call, which is how the trace shows whether a copy was already
        // placed. The cast cuts off fractions, so traced tests place copies at whole x values.
        const float x = GetTransform()->Position().x;
        Trace().push_back(label + ":" + what + "@" + std::to_string(static_cast<int>(x)));
    }
};

// Takes no part in the pool's callbacks.
class Bystander : public Platform::Component {};

class Label : public Platform::Component {};

// The template that LabelPool will copy. It must be set before the pool is first asked for, since
// the pool creates and initialises itself then; null stands for no template.
SceneObject*& LabelTemplate() {
    static SceneObject* t = nullptr;
    return t;
}

class LabelPool : public VeltoEngine::OnDemandPrefabPool<LabelPool, Label> {
protected:
    SceneObject* _pPrefab() override { return LabelTemplate(); }
};

// Reaches the record list as a scene file would fill it.
class OpenPool : public PrefabPool {
public:
    using PrefabPool::_instanceDatas;
};

}  // namespace PrefabPoolTest

// Registering the field under this name lets the template text further down set the label, and
// lets copies and saved scenes carry it.
PLATFORM_REGISTER(PrefabPoolTest::Recorder, Platform::Component, f.Field("label", &Self::label));
PLATFORM_REGISTER(PrefabPoolTest::Bystander, Platform::Component, );
PLATFORM_REGISTER(PrefabPoolTest::Label, Platform::Component, );

using namespace PrefabPoolTest;

namespace {

class PrefabPoolF : public ::testing::Test {
protected:
    void SetUp() override {
        Trace().clear();
        // Templates sit under an inactive holder, as loaded templates do, so they never run.
        holder_ = SceneObject::Create("Templates");
        holder_->SetActive(false);
    }

    // Adds one recorder per label, in order, so two labels can show the order of callbacks within
    // one copy. An empty list gives a template with none.
    SceneObject* Template(const std::string& name, const std::vector<std::string>& recorders = {"r"}) {
        SceneObject* t = SceneObject::Create(name);
        t->GetTransform()->SetParent(holder_->GetTransform(), false);
        // The label can be set after adding because nothing runs under the inactive holder; on an
        // active object the creation hook would have written an empty label.
        for (const auto& l : recorders) t->AddComponent<Recorder>()->label = l;
        return t;
    }

    // Pass false for initialize when a setting or subscriber has to be in place before the copies
    // are made.
    PrefabPool* Pool(const std::vector<std::pair<SceneObject*, int>>& entries, Policy policy = Policy::FAIL,
                     bool initialize = true) {
        PrefabPool* pool = SceneObject::Create("Pool")->AddComponent<PrefabPool>();
        for (const auto& [t, n] : entries) pool->_prefabs.push_back({t, n});
        pool->_onInstantiateFailed = policy;
        if (initialize) pool->Initialize();
        return pool;
    }

    // Lets a null copy pass through as null, so a lookup on a refused allocation does not crash
    // here.
    static Recorder* Rec(SceneObject* copy) { return copy ? copy->GetComponent<Recorder>() : nullptr; }

    SceneObject* holder_ = nullptr;
};

}  // namespace

TEST_F(PrefabPoolF, ExhaustionPolicies) {
    // One row per policy, plus growth from nothing. With {2, 1}, three copies exist: growing by
    // one four times gives 7 and four errors, growing by the original count gives 3 + 3 = 6 in one
    // step. Doubling takes 16 to 32. An empty pool has nothing to copy, so it stays at 0 and logs
    // no growth.
    struct Case {
        const char* name;
        Policy policy;
        std::vector<int> counts;  // copies per template entry
        int extraAllocations;     // after every initial copy is out
        bool lastGivesNone;
        int sizeAfter;
        int growthErrors;
    } cases[] = {
        {"fail", Policy::FAIL, {3}, 1, true, 3, 0},
        {"use oldest", Policy::USE_OLDEST, {3}, 2, false, 3, 0},
        {"grow by one", Policy::GROW_BY_ONE, {2, 1}, 4, false, 7, 4},
        {"grow by orig", Policy::GROW_BY_ORIG, {2, 1}, 1, false, 6, 1},
        {"grow double", Policy::GROW_DOUBLE, {16}, 1, false, 32, 1},
        {"grow by orig, no copies", Policy::GROW_BY_ORIG, {}, 1, true, 0, 0},
        {"grow by one, no copies", Policy::GROW_BY_ONE, {}, 1, true, 0, 0},
        {"grow double, no copies", Policy::GROW_DOUBLE, {}, 1, true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<SceneObject*, int>> entries;
        for (std::size_t i = 0; i < c.counts.size(); ++i)
            entries.emplace_back(Template("T" + std::to_string(i)), c.counts[i]);
        PrefabPool* pool = Pool(entries, c.policy);
        int initial = 0;
        for (int n : c.counts) initial += n;

        std::vector<SceneObject*> out;
        // Takes out every initial copy first, so the next request is the one that meets the
        // policy.
        for (int i = 0; i < initial; ++i) out.push_back(pool->AllocateFromPool());
        for (SceneObject* o : out) {
            ASSERT_NE(o, nullptr);
            EXPECT_TRUE(o->ActiveSelf());
        }
        // Begins after the initial copies are out, so growth logged too early would be missed here
        // but would still show in the size.
        Testing::LogCapture cap;
        SceneObject* last = nullptr;
        for (int i = 0; i < c.extraAllocations; ++i) last = pool->AllocateFromPool();
        EXPECT_EQ(last == nullptr, c.lastGivesNone);
        EXPECT_EQ(pool->_pPoolSize(), c.sizeAfter);
        std::size_t growthErrors = 0;
        // Adds 1 for each matching entry. The message comes once per growth step, not once per new
        // copy, so 16 added copies count as 1.
        for (const auto& e : cap.entries) growthErrors += e.level == LogLevel::Error && e.text == "Pool size increased: Pool";
        EXPECT_EQ(growthErrors, static_cast<std::size_t>(c.growthErrors));
        if (last) {
            EXPECT_TRUE(last->ActiveSelf());
            // The creation callback belongs to the making of a copy; reuse and takeover must not
            // repeat it.
            EXPECT_EQ(Rec(last)->instantiated, 1);
        }
    }
}

TEST_F(PrefabPoolF, FailHandsOutDistinctCopiesAndReusesTheReturnedOne) {
    PrefabPool* pool = Pool({{Template("Coin"), 3}});
    SceneObject* a = pool->AllocateFromPool();
    SceneObject* b = pool->AllocateFromPool();
    SceneObject* c = pool->AllocateFromPool();
    EXPECT_TRUE(a != b && b != c && a != c);
    EXPECT_EQ(pool->AllocateFromPool(), nullptr);
    // With three copies out this is the only free one, so the next request has to return it, with
    // its counters carried over.
    pool->ReturnToPool(b);
    EXPECT_FALSE(b->ActiveSelf());
    EXPECT_EQ(pool->AllocateFromPool(), b);
    EXPECT_EQ(Rec(b)->allocated, 2);
    EXPECT_EQ(Rec(b)->returned, 1);
}

TEST_F(PrefabPoolF, UseOldestTakesOverTheLongestHandedOutCopy) {
    PrefabPool* pool = Pool({{Template("Coin"), 3}}, Policy::USE_OLDEST);
    SceneObject* first = pool->AllocateFromPool();
    pool->AllocateFromPool();
    pool->AllocateFromPool();
    // Moved away from the origin so that a takeover which went through the free state would show:
    // returning a copy resets its position.
    first->GetTransform()->SetPosition(Vector3(4, 0, 0));
    EXPECT_EQ(pool->AllocateFromPool(), first);
    EXPECT_EQ(Rec(first)->allocated, 2);
    // A takeover raises the allocated callback a second time without a returned one, so a
    // component cannot rely on the two coming in pairs.
    EXPECT_EQ(Rec(first)->returned, 0);
    // Taken over where it is: never went through the free state.
    EXPECT_TRUE(first->ActiveSelf());
    EXPECT_EQ(first->GetTransform()->Position().x, 4.0f);
    EXPECT_EQ(pool->_pActiveCount(), 3);
    EXPECT_TRUE(pool->_pCanReuseInstances());
}

TEST_F(PrefabPoolF, GrowByOneCyclesOverTheInitialCopies) {
    SceneObject* x = Template("X");
    SceneObject* y = Template("Y");
    PrefabPool* pool = Pool({{x, 2}, {y, 1}}, Policy::GROW_BY_ONE);
    for (int i = 0; i < 3; ++i) pool->AllocateFromPool();
    std::vector<std::string> grownFrom;
    for (int i = 0; i < 4; ++i) {
        SceneObject* copy = pool->AllocateFromPool();
        ASSERT_NE(copy, nullptr);
        // A grown copy gets its record at the end of the list, so the last record names the
        // template it came from.
        grownFrom.push_back(pool->InstanceDatas().back()._prefab->Name());
        EXPECT_EQ(pool->InstanceDatas().back()._instance.Get(), copy);
    }
    // The original records are X, X, Y, and growth walks over them in turn. The fourth growth
    // wraps round to the first record, and copies added by growth do not join the cycle.
    EXPECT_EQ(grownFrom, (std::vector<std::string>{"X", "X", "Y", "X"}));
    EXPECT_TRUE(pool->_pCanGrow());
}

TEST_F(PrefabPoolF, GrowthFromACopyWithoutTemplateCopiesTheLiveCopyAsItIs) {
    PrefabPool* pool = Pool({{Template("Coin"), 1}}, Policy::GROW_BY_ONE);
    SceneObject* a = pool->AllocateFromPool();
    // Its template gone, the record's copy is the source: it is copied active, so the new copy
    // comes out active and runs its hooks, but still lands in the free state before it is handed out.
    Platform::Runtime::Get().Destroy(holder_, true);
    // Renamed so that the new copy's name shows that the live object was the source, not the lost
    // template.
    a->SetName("Live");
    Trace().clear();
    SceneObject* b = pool->AllocateFromPool();
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, a);
    EXPECT_EQ(b->Name(), "Live(Clone)");
    EXPECT_TRUE(a->ActiveSelf());
    // The new record has no template either, so it holds only the copy itself.
    EXPECT_EQ(pool->InstanceDatas().back()._prefab.Get(), nullptr);
    // Copied from an active object, the new one runs its creation hook at once. Copies of
    // templates stay silent until they are first handed out.
    EXPECT_EQ(Trace().front(), "r:create@0");
}

TEST_F(PrefabPoolF, ActivationComesBeforePlacementAndCallbacksRunLastToFirst) {
    PrefabPool* pool = Pool({{Template("Coin", {"a", "b"}), 1}});
    // Initialising makes the copy inactive, so only the pool's callback runs, the last component
    // first.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"b:instantiated@0", "a:instantiated@0"}));
    Trace().clear();
    SceneObject* copy = pool->AllocateFromPool(Vector3(5, 0, 0), std::nullopt, nullptr);
    // Creation and enable hooks run in component order and still see x = 0; the position is set
    // next, and the allocated callbacks then see 5. Code that needs the placement therefore
    // belongs in the allocated callback.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"a:create@0", "a:enable@0", "b:create@0", "b:enable@0",
                                                 "b:allocated@5", "a:allocated@5"}));
    Trace().clear();
    pool->ReturnToPool(copy);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"b:returned@5", "a:returned@5"}));
    // The returned callbacks ran at x = 5, so the reset to the pool's own place comes after them.
    EXPECT_EQ(copy->GetTransform()->LocalPosition().x, 0.0f);
}

TEST_F(PrefabPoolF, PlacementUnderAParentKeepsWorldPositionAndLocalScale) {
    SceneObject* t = Template("Coin");
    t->GetTransform()->SetLocalScale(Vector3(3, 3, 3));
    PrefabPool* pool = Pool({{t, 1}});
    SceneObject* parent = SceneObject::Create("Parent");
    parent->GetTransform()->SetPosition(Vector3(10, 0, 0));
    // The scale makes local and world values differ: world x = 1 under this parent is local (1 -
    // 10) / 2 = -4.5. The copy's local scale stays 3, so it appears at 6 in the world.
    parent->GetTransform()->SetLocalScale(Vector3(2, 2, 2));
    SceneObject* copy = pool->AllocateFromPool(Vector3(1, 2, 3), Platform::Quaternion::Euler(0, 90, 0),
                                               parent->GetTransform());
    EXPECT_EQ(copy->GetTransform()->Parent(), parent->GetTransform());
    const Vector3 p = copy->GetTransform()->Position();
    EXPECT_NEAR(p.x, 1, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    EXPECT_NEAR(p.z, 3, 1e-4);
    EXPECT_NEAR(copy->GetTransform()->EulerAngles().y, 90, 1e-3);
    EXPECT_EQ(copy->GetTransform()->LocalScale().x, 3.0f);

    pool->ReturnToPool(copy);
    // Returning detaches the copy from its parent, so the parent can later be destroyed without
    // taking the copy along.
    EXPECT_EQ(copy->GetTransform()->Parent(), pool->GetTransform());
}

TEST_F(PrefabPoolF, WithoutDefaultStateSettingOnlyTheEventsHappen) {
    PrefabPool* pool = Pool({{Template("Coin"), 1}}, Policy::FAIL, false);
    // With this off, the pool neither activates nor moves copies and leaves both to the
    // subscribers of the two events.
    pool->_isEnableDefaultInstanceStateSetting = false;
    std::vector<std::string> events;
    // Subscribed before Initialize, because the first free event is raised while the copy is being
    // made.
    pool->_OnSetInstanceStateAllocated.Add([&](SceneObject*) { events.push_back("allocated"); });
    pool->_OnSetInstanceStateFree.Add([&](SceneObject*) { events.push_back("free"); });
    pool->Initialize();
    EXPECT_EQ(events, std::vector<std::string>{"free"});

    SceneObject* copy = pool->AllocateFromPool();
    EXPECT_FALSE(copy->ActiveSelf());
    SceneObject* elsewhere = SceneObject::Create("Elsewhere");
    copy->GetTransform()->SetParent(elsewhere->GetTransform());
    copy->SetActive(true);
    pool->ReturnToPool(copy);
    // The copy keeps the active state and parent that the test gave it. Only the bookkeeping and
    // the event happened.
    EXPECT_TRUE(copy->ActiveSelf());
    EXPECT_EQ(copy->GetTransform()->Parent(), elsewhere->GetTransform());
    EXPECT_EQ(events, (std::vector<std::string>{"free", "allocated", "free"}));
}

TEST_F(PrefabPoolF, CopiesAreNamedAndCreatedEventFiresBeforeTheCallbacks) {
    PrefabPool* pool = Pool({{Template("Coin"), 2}}, Policy::FAIL, false);
    pool->_instanceName = "Pooled";
    SceneObject* container = SceneObject::Create("Container");
    pool->_instanceContainerOverride = container;
    // The name is already set when this event fires. The trace alternates, so a copy is completed,
    // callbacks included, before the next one is made.
    pool->_OnInstanceCreated.Add([&](SceneObject* c) { Trace().push_back("created:" + c->Name()); });
    pool->Initialize();
    EXPECT_EQ(Trace(), (std::vector<std::string>{"created:Pooled", "r:instantiated@0", "created:Pooled",
                                                 "r:instantiated@0"}));
    for (const auto& d : pool->InstanceDatas()) {
        // With an override set, free copies live under the container and not under the pool
        // object.
        EXPECT_EQ(d._instance->GetTransform()->Parent(), container->GetTransform());
        EXPECT_FALSE(d._instance->ActiveSelf());
        EXPECT_EQ(Rec(d._instance.Get())->pool, pool);
    }
}

TEST_F(PrefabPoolF, ShufflingMovesEveryCopy) {
    SceneObject* t = Template("Coin");
    // A plain shuffle of four leaves nothing in place in only 9 of 24 orders, so passing five
    // seeds by luck would be under one in a hundred. The shuffle must be a single cycle.
    for (std::uint64_t seed = 0; seed < 5; ++seed) {
        Platform::Random::InitState(seed);
        PrefabPool* plain = Pool({{t, 4}});
        PrefabPool* shuffled = Pool({{t, 4}}, Policy::FAIL, false);
        shuffled->_isShuffleInstances = true;
        shuffled->_instanceName = "S";
        shuffled->Initialize();
        // Copies are made in order, so ids rise in creation order; a single cycle leaves none in place.
        std::vector<int> ids;
        for (const auto& d : shuffled->InstanceDatas()) ids.push_back(d._instance->GetInstanceID());
        // Sorted ids stand for the creation order, so any equal position is a copy that did not
        // move.
        std::vector<int> sorted = ids;
        std::sort(sorted.begin(), sorted.end());
        for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_NE(ids[i], sorted[i]);
        EXPECT_EQ(plain->AllocateFromPool(), plain->InstanceDatas()[0]._instance.Get());
        // The free list is filled after shuffling: the first copy handed out is the first record
        // in its new order, not the first one made.
        EXPECT_EQ(shuffled->AllocateFromPool(), shuffled->InstanceDatas()[0]._instance.Get());
    }
}

TEST_F(PrefabPoolF, ReturningTwiceRunsTheCallbacksAgainButFreesOnce) {
    PrefabPool* pool = Pool({{Template("Coin"), 2}});
    SceneObject* a = pool->AllocateFromPool();
    pool->ReturnToPool(a);
    // The second return finds the copy already free. Its callbacks still run, so they must
    // tolerate a repeat, but the free list must not gain a second entry for it.
    pool->ReturnToPool(a);
    EXPECT_EQ(Rec(a)->returned, 2);
    EXPECT_EQ(pool->_pActiveCount(), 0);
    EXPECT_EQ(pool->_pPoolSize(), 2);
}

TEST_F(PrefabPoolF, ReturnAllCallsEveryCopyBeforeFreeingAny) {
    PrefabPool* pool = Pool({{Template("Coin"), 3}});
    SceneObject* a = pool->AllocateFromPool(Vector3(1, 0, 0));
    SceneObject* b = pool->AllocateFromPool(Vector3(2, 0, 0));
    Trace().clear();
    pool->ReturnAllToPool();
    // Both callbacks see their copies still placed: the free states come after.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"r:returned@1", "r:returned@2"}));
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_FALSE(b->ActiveSelf());
    EXPECT_EQ(pool->_pActiveCount(), 0);
    // Freed oldest first, after the one that was never handed out.
    pool->AllocateFromPool();
    // Three copies existed and two were out, so the allocation above took the untouched third one.
    // The returned ones follow in the order they had been handed out.
    EXPECT_EQ(pool->AllocateFromPool(), a);
    EXPECT_EQ(pool->AllocateFromPool(), b);
}

TEST_F(PrefabPoolF, UninitialisedPoolRefusesUnderEveryPolicy) {
    // Growing and reusing policies must refuse as well: they are consulted only after the check
    // for initialisation, so nothing is created on the quiet.
    for (Policy p : {Policy::FAIL, Policy::USE_OLDEST, Policy::GROW_BY_ONE, Policy::GROW_BY_ORIG, Policy::GROW_DOUBLE}) {
        PrefabPool* pool = Pool({{Template("Coin"), 1}}, p, false);
        Testing::LogCapture cap;
        EXPECT_EQ(pool->AllocateFromPool(), nullptr);
        EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[PrefabPool:Pool] Not initialized"));
        // The message carries the pool object as its context as well as its name, which tells
        // apart pools that share a name.
        EXPECT_EQ(cap.entries.front().context, pool->GetSceneObject());
        EXPECT_EQ(pool->_pPoolSize(), 0);
        EXPECT_EQ(pool->_pActiveCount(), 0);
        // Returning everything must also cope with a pool whose lists were not built yet.
        pool->ReturnAllToPool();
    }
}

TEST_F(PrefabPoolF, UnexpectedInstancesAreRefused) {
    PrefabPool* other = Pool({{Template("Other"), 1}});
    SceneObject* foreign = other->AllocateFromPool();
    PrefabPool* pool = Pool({{Template("Coin"), 1}});
    SceneObject* mine = pool->AllocateFromPool();

    Testing::LogCapture cap;
    // The copy is live, but in another pool. It is refused before any callback runs and stays
    // active where it is.
    pool->ReturnToPool(foreign);
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[PrefabPool] ReturnToPool: Unexpected instance: " + foreign->ToString()));
    pool->ReturnToPool(nullptr);
    // For null the message ends after the colon, as there is no object to describe.
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[PrefabPool] ReturnToPool: Unexpected instance: "));
    EXPECT_TRUE(foreign->ActiveSelf());
    EXPECT_EQ(Rec(foreign)->returned, 0);
    EXPECT_EQ(pool->_pActiveCount(), 1);
    EXPECT_TRUE(mine->ActiveSelf());

    PrefabPool* fresh = Pool({{Template("Coin"), 1}}, Policy::FAIL, false);
    cap.Clear();
    fresh->ReturnToPool(mine);
    // A pool that was not initialised has no lookup table, so the search reports that first and
    // the return then reports the instance. The count is asserted first because the next lines
    // index the entries.
    ASSERT_EQ(cap.entries.size(), 2u);
    EXPECT_EQ(cap.entries[0].text, "[PrefabPool] GetInstanceData: No instance data dict");
    EXPECT_EQ(cap.entries[1].text, "[PrefabPool] ReturnToPool: Unexpected instance: " + mine->ToString());
}

TEST_F(PrefabPoolF, UsageReports) {
    struct Case {
        Policy policy;
        int allocations;
        std::string message;
    } cases[] = {
        {Policy::FAIL, 1, "[PrefabPool:Pool] - Has NOT Used Some Allocations: 1"},
        {Policy::FAIL, 3, "[PrefabPool:Pool] - Has Used ALL Allocations, Consider Raising"},
        {Policy::GROW_BY_ONE, 3, "[PrefabPool:Pool] - Has grown 1 times; currSize=3, origSize=2"},
    };
    for (const auto& c : cases) {
        PrefabPool* pool = Pool({{Template("Coin"), 2}}, c.policy, false);
        // Switched on before initialising and before the allocations, so the report covers the
        // whole use of the pool.
        pool->_isTrackUsage = true;
        pool->Initialize();
        for (int i = 0; i < c.allocations; ++i) pool->AllocateFromPool();
        // Starts after the allocations, so the report's single line is not mixed with growth
        // messages.
        Testing::LogCapture cap;
        pool->ReportUsage();
        EXPECT_TRUE(cap.HasExact(LogLevel::Info, c.message)) << c.message;
        EXPECT_EQ(cap.entries.size(), 1u);
    }
    // Growth without being expected warns as it happens; expected growth does not.
    for (bool growOk : {false, true}) {
        PrefabPool* pool = Pool({{Template("Coin"), 1}}, Policy::GROW_BY_ONE, false);
        pool->_isTrackUsage = true;
        pool->_isGrowOk = growOk;
        pool->Initialize();
        pool->AllocateFromPool();
        Testing::LogCapture cap;
        pool->AllocateFromPool();
        EXPECT_EQ(cap.HasExact(LogLevel::Warning, "[PrefabPool:Pool] - Has grown 1 times; currSize=2, origSize=1"),
                  !growOk);
        // The error about the growth itself is logged either way; only the usage warning depends
        // on the setting.
        EXPECT_TRUE(cap.HasExact(LogLevel::Error, "Pool size increased: Pool"));
    }
}

TEST_F(PrefabPoolF, SelfInitialisationFollowsTheInitType) {
    SceneObject* t = Template("Coin");
    SceneObject* awakeObj = SceneObject::Create("Awake");
    // Kept inactive until its type and template are set, because activation runs the creation hook
    // that initialises this type.
    awakeObj->SetActive(false);
    auto* awake = awakeObj->AddComponent<PrefabPool>();
    awake->_initType = VeltoEngine::EInitializeType::AWAKE;
    awake->_prefabs.push_back({t, 1});
    awakeObj->SetActive(true);
    EXPECT_TRUE(awake->_pIsInitialised());

    auto* start = SceneObject::Create("Start")->AddComponent<PrefabPool>();
    start->_initType = VeltoEngine::EInitializeType::START;
    start->_prefabs.push_back({t, 1});
    // For this type SafeInitialize leaves the work to the first frame, so the pool is still empty
    // until the step.
    start->SafeInitialize();
    EXPECT_FALSE(start->_pIsInitialised());
    RT().Step(0.02);
    EXPECT_TRUE(start->_pIsInitialised());

    auto* late = SceneObject::Create("Late")->AddComponent<PrefabPool>();
    // Set too late: the object was active when the component was added, so the creation hook has
    // already passed. SafeInitialize does not make up for it, since it acts for the MANUAL type
    // only.
    late->_initType = VeltoEngine::EInitializeType::AWAKE;
    late->_prefabs.push_back({t, 1});
    late->SafeInitialize();
    EXPECT_FALSE(late->_pIsInitialised());
    late->_initType = VeltoEngine::EInitializeType::MANUAL;
    late->SafeInitialize();
    EXPECT_TRUE(late->_pIsInitialised());
    EXPECT_EQ(late->_pPoolSize(), 1);
    // A second Initialize changes nothing; making the copies again would give 2.
    late->Initialize();
    EXPECT_EQ(late->_pPoolSize(), 1);
}

TEST_F(PrefabPoolF, OfflineCreationIsRefusedWhilePlayingOrWithoutTheSetting) {
    PrefabPool* pool = Pool({{Template("Coin"), 1}}, Policy::FAIL, false);
    // Each row breaks a single condition: playing with the setting on, then not playing with the
    // setting off. The message shows which check refused.
    struct Case {
        bool playing, setting;
        const char* create;
        const char* destroy;
    } cases[] = {
        {true, true, "Offline create not allowed when playing", "Offline destroy not allowed when playing"},
        {false, false, "Offline create not allowed by settings", "Offline destroy not allowed by settings"},
    };
    for (const auto& c : cases) {
        RT().SetPlaying(c.playing);
        pool->_isCreateOffline = c.setting;
        Testing::LogCapture cap;
        EXPECT_FALSE(pool->OfflineCreateInstances());
        EXPECT_FALSE(pool->OfflineDestroyInstances());
        EXPECT_TRUE(cap.HasExact(LogLevel::Error, std::string("[PrefabPool:Pool] ") + c.create));
        EXPECT_TRUE(cap.HasExact(LogLevel::Error, std::string("[PrefabPool:Pool] ") + c.destroy));
        EXPECT_EQ(pool->_pPoolSize(), 0);
    }
    // Both conditions hold from here on.
    RT().SetPlaying(false);
    pool->_isCreateOffline = true;
    EXPECT_TRUE(pool->OfflineCreateInstances());
    EXPECT_TRUE(pool->OfflineCreateInstances());
    // Making them again replaced the first set instead of adding to it.
    EXPECT_EQ(pool->_pPoolSize(), 1);
    // Counts the child objects too, so the first set must have been destroyed and not merely
    // forgotten.
    EXPECT_EQ(pool->GetTransform()->ChildCount(), 1);
    EXPECT_TRUE(pool->OfflineDestroyInstances());
    EXPECT_EQ(pool->_pPoolSize(), 0);
    EXPECT_EQ(pool->GetTransform()->ChildCount(), 0);

    // Initialised outside play, then its copies destroyed: it no longer hands out what is gone.
    ASSERT_TRUE(pool->OfflineCreateInstances());
    pool->Initialize();
    pool->AllocateFromPool();
    // Destroying the copies also takes back the initialised state. Otherwise the pool would still
    // hold lists of objects that no longer exist.
    ASSERT_TRUE(pool->OfflineDestroyInstances());
    Testing::LogCapture cap;
    EXPECT_EQ(pool->AllocateFromPool(), nullptr);
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[PrefabPool:Pool] Not initialized"));
}

TEST_F(PrefabPoolF, DestroyedHandedOutCopiesAreDroppedWithoutCalls) {
    PrefabPool* pool = Pool({{Template("Coin"), 3}}, Policy::USE_OLDEST);
    Platform::Scene* level = RT().CreateScene("Level");
    // Lives in a scene of its own, so copies placed under it disappear with that scene while the
    // pool and the third copy remain.
    SceneObject* parent = SceneObject::Create("Parent", level);
    SceneObject* a = pool->AllocateFromPool(std::nullopt, std::nullopt, parent->GetTransform());
    SceneObject* b = pool->AllocateFromPool(std::nullopt, std::nullopt, parent->GetTransform());
    SceneObject* c = pool->AllocateFromPool();
    (void)a;
    (void)b;
    RT().UnloadScene(level);

    // The oldest two are gone: taking over the oldest skips them.
    Testing::LogCapture cap;
    // The active order is a, b, c. The first two are found destroyed and dropped with one warning
    // each, which takes the size from 3 to 1, and then c is taken over.
    EXPECT_EQ(pool->AllocateFromPool(), c);
    EXPECT_EQ(cap.Count(LogLevel::Warning), 2u);
    EXPECT_TRUE(cap.Has(LogLevel::Warning, "[PrefabPool:Pool] "));
    EXPECT_EQ(pool->_pPoolSize(), 1);
    EXPECT_EQ(pool->_pActiveCount(), 1);

    pool->ReturnAllToPool();
    // One call comes from returning everything. The takeover before it made none, and no call went
    // to the destroyed copies.
    EXPECT_EQ(Rec(c)->returned, 1);
    EXPECT_EQ(pool->AllocateFromPool(), c);
}

TEST_F(PrefabPoolF, DestroyedCopiesAreDroppedWhereverTheyAreMet) {
    PrefabPool* pool = Pool({{Template("Coin"), 3}});
    // A free copy destroyed from outside: taking a free copy skips it.
    RT().Destroy(pool->InstanceDatas()[0]._instance.Get(), true);
    Testing::LogCapture cap;
    SceneObject* b = pool->AllocateFromPool();
    // The dead copy keeps its place in the record list, so the copy handed out is still at index
    // 1. Only the pool size drops to 2.
    EXPECT_EQ(b, pool->InstanceDatas()[1]._instance.Get());
    EXPECT_EQ(cap.Count(LogLevel::Warning), 1u);
    EXPECT_EQ(pool->_pPoolSize(), 2);

    // A handed-out copy destroyed: returning all skips it.
    SceneObject* c = pool->AllocateFromPool();
    // Keeps a reference that can outlive the object; the raw pointer is not usable after the next
    // line.
    const Platform::Ref<SceneObject> bRef(b);
    RT().Destroy(b, true);
    pool->ReturnAllToPool();
    // Running total for the test: one for the free copy above and one for the handed-out copy
    // here.
    EXPECT_EQ(cap.Count(LogLevel::Warning), 2u);
    EXPECT_EQ(Rec(c)->returned, 1);
    EXPECT_EQ(pool->_pPoolSize(), 1);
    EXPECT_EQ(pool->_pActiveCount(), 0);

    // Returning a destroyed copy by hand keeps the plain error.
    cap.Clear();
    // The reference now reads as null, so this ends like returning null and leaves no warning
    // about a dropped copy.
    pool->ReturnToPool(bRef);
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[PrefabPool] ReturnToPool: Unexpected instance: "));
}

TEST_F(PrefabPoolF, KeptCallbackEntriesThatTakeNoPartAreReportedAndSkipped) {
    SceneObject* copy = SceneObject::Create("Copy");
    copy->SetActive(false);
    // Added first and listed first below, which puts the unsuitable component at index 0, the
    // index named in the error.
    auto* bystander = copy->AddComponent<Bystander>();
    auto* rec = copy->AddComponent<Recorder>();
    auto* pool = SceneObject::Create("Pool")->AddComponent<OpenPool>();
    // Makes Initialize adopt the record written by hand instead of creating copies from templates,
    // of which this pool has none.
    pool->_isCreateOffline = true;
    PrefabPool::InstanceData data;
    data._instance = copy;
    data._callbackComponents = {bystander, rec};
    pool->_instanceDatas.push_back(data);
    pool->Initialize();

    Testing::LogCapture cap;
    EXPECT_EQ(pool->AllocateFromPool(), copy);
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[PrefabPool] InstanceData.CheckCacheCallbacks: Component[0]: '" +
                                                  bystander->ToString() + "' does not inherit IPoolComponents interface"));
    // The unsuitable entry is skipped and does not end the list: the recorder behind it is still
    // called.
    EXPECT_EQ(rec->allocated, 1);
    pool->ReturnToPool(copy);
    EXPECT_EQ(rec->returned, 1);
    // Reported once, when the list is first worked out.
    EXPECT_EQ(cap.Count(LogLevel::Error), 1u);
}

namespace {

// A fresh assets folder made the current one for one test.
class TempAssets {
public:
    TempAssets() : dir_(Platform::Paths::MakeTempDirectory("prefab-pool-")) { Platform::Paths::SetAssetsPath(dir_); }
    ~TempAssets() { Platform::Files::DeleteDirectory(dir_, true); }
    std::string Write(const std::string& relative, const std::string& text) const {
        const std::string path = Platform::Files::Combine(dir_, relative);
        // The names used contain subfolders, and these have to exist before the file can be
        // written.
        Platform::Files::CreateDirectory(Platform::Files::ParentDirectory(path));
        Platform::Files::WriteAllText(path, text);
        return path;
    }

private:
    std::string dir_;
};

}  // namespace

TEST_F(PrefabPoolF, CopiesMadeAheadOfTimeLoadAsSavedAndAreAdopted) {
    TempAssets assets;
    assets.Write("Resources/Coin.template.json", R"({"format": "template", "version": 1, "root": {"name": "Coin",
      "components": [{"type": "PrefabPoolTest::Recorder", "fields": {"label": "r"}}]}})");
    SceneObject* coin = Platform::Resources::LoadTemplate("Coin");
    ASSERT_NE(coin, nullptr);

    // Built outside play, as a scene writer does.
    RT().SetPlaying(false);
    Platform::Scene* built = RT().CreateScene("Built");
    SceneObject* root = SceneObject::Create("Pool", built);
    SceneObject* container = SceneObject::Create("Container", built);
    container->GetTransform()->SetParent(root->GetTransform(), false);
    auto* pool = root->AddComponent<PrefabPool>();
    pool->_prefabs.push_back({coin, 3});
    pool->_isCreateOffline = true;
    // Shuffling puts the records in another order than the children. The saved file must therefore
    // keep the record order itself, which could not be recovered from the hierarchy.
    pool->_isShuffleInstances = true;
    pool->_instanceName = "Coin Copy";
    pool->_instanceContainerOverride = container;
    ASSERT_TRUE(pool->OfflineCreateInstances());
    std::vector<std::string> order;
    // A sibling index identifies a copy within its container and means the same after loading,
    // unlike an instance id.
    for (const auto& d : pool->InstanceDatas()) order.push_back(std::to_string(d._instance->GetTransform()->GetSiblingIndex()));
    const std::string path = assets.Write("Out/Built.scene.json", Platform::SceneFiles::SceneText(*built));
    // The built scene goes away before loading, so the copies found below can only come from the
    // file.
    RT().UnloadScene(built);

    RT().SetPlaying(true);
    // Drops what the building wrote, so that the empty trace expected after initialising speaks
    // for loading and adoption alone.
    Trace().clear();
    Testing::LogCapture cap;
    Platform::Scene* loaded = Platform::SceneManager::LoadSceneFromFile(path, Platform::LoadSceneMode::Additive);
    ASSERT_NE(loaded, nullptr);
    auto* again = loaded->RootObjects()[0]->GetComponent<PrefabPool>();
    ASSERT_NE(again, nullptr);
    // The container was attached to the pool's root before any copy was made, so it is the first
    // child.
    SceneObject* loadedContainer = loaded->RootObjects()[0]->GetTransform()->GetChild(0)->GetSceneObject();
    ASSERT_EQ(again->InstanceDatas().size(), 3u);
    std::vector<std::string> loadedOrder;
    for (const auto& d : again->InstanceDatas()) {
        SceneObject* copy = d._instance.Get();
        ASSERT_NE(copy, nullptr);
        EXPECT_FALSE(copy->ActiveSelf());
        EXPECT_EQ(copy->Name(), "Coin Copy");
        EXPECT_EQ(copy->GetTransform()->Parent(), loadedContainer->GetTransform());
        EXPECT_EQ(copy->GetTransform()->LocalPosition().x, 0.0f);
        // The saved reference must lead back to the very template that is loaded, not to a second
        // one made from the same text.
        EXPECT_EQ(d._prefab.Get(), coin);
        loadedOrder.push_back(std::to_string(copy->GetTransform()->GetSiblingIndex()));
    }
    EXPECT_EQ(loadedOrder, order);

    again->Initialize();
    // The log shows which path was taken: the saved copies are adopted and no new ones are made,
    // so the size stays 3.
    EXPECT_TRUE(cap.Has(LogLevel::Info, "InitOfflineInstances"));
    EXPECT_FALSE(cap.Has(LogLevel::Info, "CreateInstances"));
    EXPECT_EQ(again->_pPoolSize(), 3);
    EXPECT_EQ(Trace(), std::vector<std::string>{});  // nothing made, nothing told again
    SceneObject* first = again->AllocateFromPool(Vector3(2, 0, 0));
    EXPECT_EQ(first, again->InstanceDatas()[0]._instance.Get());
    EXPECT_EQ(Rec(first)->allocated, 1);
    again->ReturnToPool(first);
    // The callback components work on loaded copies too, although no instantiated callback ran
    // after loading.
    EXPECT_EQ(Rec(first)->returned, 1);
}

TEST_F(PrefabPoolF, OnDemandPoolMakesItselfOnFirstUse) {
    // No recorders here: this template carries only the component type that the pool hands out.
    SceneObject* t = Template("Label", {});
    t->AddComponent<Label>();
    // Has to come before the first request for the instance, which makes and fills the pool in one
    // go.
    LabelTemplate() = t;
    LabelPool* pool = LabelPool::_pInstance();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(LabelPool::_pInstance(), pool);
    EXPECT_EQ(pool->Name(), "LabelPool");
    // The pool is made in the middle of play, so it must not vanish with whichever scene happens
    // to be current.
    EXPECT_TRUE(pool->GetSceneObject()->IsKeptAcrossScenes());
    EXPECT_TRUE(pool->_pIsInitialised());
    ASSERT_EQ(pool->_pPoolSize(), 16);
    for (const auto& d : pool->InstanceDatas()) EXPECT_EQ(d._instance->Name(), "Label (Clone)");

    std::vector<Label*> labels;
    // One more than the 16 initial copies, so the last request finds none free and doubles the
    // pool to 32.
    for (int i = 0; i < 17; ++i) labels.push_back(pool->InstantiateTyped());
    for (Label* l : labels) ASSERT_NE(l, nullptr);
    EXPECT_EQ(pool->_pPoolSize(), 32);
    // Takes the component rather than its object and returns the copy instead of destroying it: 17
    // - 1 = 16 stay active.
    pool->Destroy(labels[0]);
    EXPECT_FALSE(labels[0]->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(pool->_pActiveCount(), 16);

    // A new pool replaces one that was destroyed.
    RT().Destroy(pool->GetSceneObject(), true);
    LabelPool* next = LabelPool::_pInstance();
    EXPECT_NE(next, nullptr);
    // The replacement starts from the initial size and does not inherit the growth to 32.
    EXPECT_EQ(next->_pPoolSize(), 16);
}

TEST_F(PrefabPoolF, OnDemandPoolWithoutTemplateStaysUninitialised) {
    LabelTemplate() = nullptr;
    // Without a template the pool object is still created, but it has nothing to copy and stays
    // uninitialised.
    LabelPool* pool = LabelPool::_pInstance();
    // Begins after creation, so the error found below comes from the request itself.
    Testing::LogCapture cap;
    EXPECT_EQ(pool->InstantiateTyped(), nullptr);
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[PrefabPool:LabelPool] Not initialized"));
    EXPECT_FALSE(pool->_pIsInitialised());
}
