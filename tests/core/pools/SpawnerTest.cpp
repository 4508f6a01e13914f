/*
 * Exercises ObjectSpawner with pooled and plain instantiators, checking placement, callback order,
 * bookkeeping and logged errors. The fixture keeps a template under an inactive holder, and its
 * helpers build a pool and then a spawner whose fields are filled before it is activated. Test
 * components on the owner and on the spawned copies append to one shared trace, so a single list
 * shows how the callbacks interleave. That trace outlives a test, so it is cleared in the fixture
 * setup and again before a step whose callbacks are checked on their own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/pools/BasicPrefabInstantiator.h"
#include "core/pools/ObjectSpawner.h"
#include "core/pools/PrefabPool.h"
#include "core/pools/SpawnObjectUtils.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/reflection/Registry.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using Platform::LogLevel;
using Platform::SceneObject;
using Platform::Vector3;
using Testing::RT;
using VeltoEngine::ObjectSpawner;
using Policy = PrefabPool::EInstantiateFailedPolicy;

namespace SpawnerTest {

// The function-local static gives the components and the test bodies the same list, without
// passing it into objects that the pool or instantiator creates.
std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

// Goes on the template, so the copies report their own callbacks. The spawner reference is set
// through the interface and reads null again after a despawn.
class Spawned : public Platform::Component, public ObjectSpawner::ISpawnObject {
public:
    Platform::Ref<ObjectSpawner> spawner;
    SceneObject* _pSceneObject() const override { return GetSceneObject(); }
    ObjectSpawner* _pSpawner() const override { return spawner.Get(); }
    void _pSpawner(ObjectSpawner* s) override { spawner.Reset(s); }
    void OnSpawned() override { Trace().push_back("spawned " + Name()); }
    void OnDespawn() override { Trace().push_back("despawn " + Name()); }
};

class Owner : public Platform::Component, public ObjectSpawner::IOwner {
public:
    // Optional hook that lets a test act in the middle of a despawn. It is tested before the call
    // because calling an empty std::function throws.
    std::function<void(SceneObject*)> onDespawn;
    void OnSpawned(SceneObject* o) override { Trace().push_back("owner spawned " + o->Name()); }
    void OnDespawn(SceneObject* o) override {
        Trace().push_back("owner despawn " + o->Name());
        if (onDespawn) onDespawn(o);
    }
};

// Chooses fixed points until it runs out.
class Points : public ObjectSpawner::ISpawnPoints {
public:
    explicit Points(std::vector<float> xs) : xs_(std::move(xs)) {}
    bool ChooseSpawnPoint(Vector3& position) override {
        if (next_ >= xs_.size()) return false;
        // Writes x alone, so y and z keep what the caller passed in. When the points run out,
        // position is left untouched.
        position.x = xs_[next_++];
        return true;
    }

private:
    std::vector<float> xs_;
    std::size_t next_ = 0;
};

}  // namespace SpawnerTest

PLATFORM_REGISTER(SpawnerTest::Spawned, Platform::Component, );

using namespace SpawnerTest;

namespace {

class SpawnerF : public ::testing::Test {
protected:
    void SetUp() override {
        Trace().clear();
        holder_ = SceneObject::Create("Templates");
        // The inactive parent keeps the template inactive in the scene while its own active flag
        // stays as it was.
        holder_->SetActive(false);
        template_ = SceneObject::Create("Ball");
        template_->GetTransform()->SetParent(holder_->GetTransform(), false);
        template_->AddComponent<Spawned>();
    }

    PrefabPool* Pool(int copies, Policy policy) {
        auto* pool = SceneObject::Create("Pool")->AddComponent<PrefabPool>();
        pool->_prefabs.push_back({template_, copies});
        pool->_instanceName = "Ball";
        pool->_onInstantiateFailed = policy;
        // Comes last because the prefab list, name and policy have to be in place before the pool
        // is initialized.
        pool->Initialize();
        return pool;
    }

    // Tests fill this by position, so reordering the fields would silently swap owner,
    // instantiator, container and spawn points, which share one type.
    struct Setup {
        SceneObject* owner = nullptr;
        SceneObject* instantiator = nullptr;
        SceneObject* container = nullptr;
        SceneObject* spawnPoints = nullptr;
    };
    // Fields go in before the creation hook runs, as the editor's do.
    ObjectSpawner* Spawner(const Setup& s, bool failedSpawnError = true) {
        SceneObject* o = SceneObject::Create("Spawner");
        o->SetActive(false);
        auto* sp = o->AddComponent<ObjectSpawner>();
        sp->_owner = s.owner;
        sp->_objectInstantiator = s.instantiator;
        sp->_objectContainer = s.container;
        sp->_defaultSpawnPoints = s.spawnPoints;
        sp->_isFailedSpawnError = failedSpawnError;
        o->SetActive(true);
        return sp;
    }

    SceneObject* holder_ = nullptr;
    SceneObject* template_ = nullptr;
};

}  // namespace

TEST_F(SpawnerF, Misconfiguration) {
    SceneObject* plain = SceneObject::Create("Plain");
    // One copy serves both rows that can spawn, which works because the loop hands it back before
    // the next row.
    SceneObject* pool = Pool(1, Policy::FAIL)->GetSceneObject();
    struct Case {
        Setup setup;
        const char* error;
        // A bad owner or bad spawn points are reported but spawning goes on; a missing or bad
        // instantiator rules it out.
        bool canSpawn;
    } cases[] = {
        {{plain, pool, nullptr, nullptr}, "[ObjectSpawner] Bad owner", true},
        {{nullptr, plain, nullptr, nullptr}, "[ObjectSpawner] Bad object instantiator", false},
        {{nullptr, nullptr, nullptr, nullptr}, "[ObjectSpawner] No object instantiator", false},
        {{nullptr, pool, nullptr, plain}, "[ObjectSpawner] Bad spawn points", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        // Capturing starts before the spawner is built, since the configuration error is logged
        // while it is being set up.
        Testing::LogCapture cap;
        ObjectSpawner* sp = Spawner(c.setup);
        ASSERT_EQ(cap.entries.size(), 1u);
        EXPECT_EQ(cap.entries[0].text, c.error);
        EXPECT_EQ(cap.entries[0].level, LogLevel::Error);
        EXPECT_EQ(cap.entries[0].context, sp->GetSceneObject());
        // Drops the setup error, so the check below sees just what the spawn attempt logs.
        cap.Clear();
        SceneObject* o = sp->SpawnObject(Vector3(1, 0, 0));
        EXPECT_EQ(o != nullptr, c.canSpawn);
        EXPECT_EQ(cap.HasExact(LogLevel::Warning, "[ObjectSpawner] Cannot spawn objects"), !c.canSpawn);
        if (o) sp->DespawnObject(o);
    }
}

TEST_F(SpawnerF, SpawnPlacesTellsAndDespawnGivesBack) {
    SceneObject* ownerObj = SceneObject::Create("Owner");
    ownerObj->AddComponent<Owner>();
    SceneObject* container = SceneObject::Create("Container");
    // The container sits at y 5 so that a spawn position wrongly taken as relative to it would
    // show up as y 5 instead of 0.
    container->GetTransform()->SetPosition(Vector3(0, 5, 0));
    PrefabPool* pool = Pool(2, Policy::FAIL);
    ObjectSpawner* sp = Spawner({ownerObj, pool->GetSceneObject(), container, nullptr});
    std::vector<SceneObject*> told;
    sp->SpawnObjects(2, Vector3(3, 0, 0), [&](SceneObject* o) { told.push_back(o); });
    ASSERT_EQ(told.size(), 2u);
    // The owner hears of a spawn before the object does; on despawn the order is reversed.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"owner spawned Ball", "spawned Ball", "owner spawned Ball",
                                                 "spawned Ball"}));
    SceneObject* a = told[0];
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_EQ(a->GetTransform()->Parent(), container->GetTransform());
    EXPECT_NEAR(a->GetTransform()->Position().x, 3, 1e-5);
    EXPECT_NEAR(a->GetTransform()->Position().y, 0, 1e-5);
    EXPECT_EQ(a->GetComponent<Spawned>()->_pSpawner(), sp);

    Trace().clear();
    // Takes no spawner argument: the one to use comes from the component's own record, which the
    // despawn then clears.
    SpawnObjectUtils::Despawn(a->GetComponent<Spawned>());
    EXPECT_EQ(Trace(), (std::vector<std::string>{"despawn Ball", "owner despawn Ball"}));
    EXPECT_EQ(a->GetComponent<Spawned>()->_pSpawner(), nullptr);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_EQ(sp->Objects()->size(), 1u);
    EXPECT_EQ(pool->_pActiveCount(), 1);

    // Despawned already: no spawner recorded, nothing happens.
    Trace().clear();
    SpawnObjectUtils::Despawn(a->GetComponent<Spawned>());
    EXPECT_TRUE(Trace().empty());
    Testing::LogCapture cap;
    sp->DespawnObject(a);
    EXPECT_TRUE(cap.HasExact(LogLevel::Warning, "[ObjectSpawner] Cannot despawn object"));
    EXPECT_EQ(cap.entries.back().context, a);
}

TEST_F(SpawnerF, ReusedObjectIsDespawnedBeforeItsNewSpawn) {
    SceneObject* ownerObj = SceneObject::Create("Owner");
    ownerObj->AddComponent<Owner>();
    PrefabPool* pool = Pool(2, Policy::USE_OLDEST);
    ObjectSpawner* sp = Spawner({ownerObj, pool->GetSceneObject(), nullptr, nullptr});
    SceneObject* a = sp->SpawnObject(Vector3(1, 0, 0));
    sp->SpawnObject(Vector3(2, 0, 0));
    Trace().clear();
    // Both copies are out, so the third request takes back the oldest, which is the first object
    // spawned.
    EXPECT_EQ(sp->SpawnObject(Vector3(3, 0, 0)), a);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"despawn Ball", "owner despawn Ball", "owner spawned Ball",
                                                 "spawned Ball"}));
    // Still two, not three: the record of the reused object's earlier spawn is gone.
    EXPECT_EQ(sp->Objects()->size(), 2u);
    EXPECT_NEAR(a->GetTransform()->Position().x, 3, 1e-5);
}

TEST_F(SpawnerF, SpawnPointsThatFailStopTheRest) {
    PrefabPool* pool = Pool(3, Policy::FAIL);
    ObjectSpawner* sp = Spawner({nullptr, pool->GetSceneObject(), nullptr, nullptr});
    sp->GetTransform()->SetPosition(Vector3(0, 7, 0));
    // One point for three requested spawns: the first lands at x 4, the second gets false, and the
    // third is not tried, hence one warning rather than two.
    Points points({4});
    Testing::LogCapture cap;
    sp->SpawnObjects(3, &points, nullptr);
    ASSERT_EQ(sp->Objects()->size(), 1u);
    SceneObject* o = (*sp->Objects())[0]._gameObject.Get();
    // Chosen from the spawner's own position, the point replaced only what it chose.
    EXPECT_NEAR(o->GetTransform()->Position().x, 4, 1e-5);
    EXPECT_NEAR(o->GetTransform()->Position().y, 7, 1e-5);
    std::size_t warnings = 0;
    for (const auto& e : cap.entries) warnings += e.text == "[ObjectSpawner] Failed to choose spawn point";
    EXPECT_EQ(warnings, 1u);

    // Without points given and without defaults every spawn is at the spawner.
    sp->SpawnObjects(1, nullptr, nullptr);
    EXPECT_NEAR((*sp->Objects())[1]._gameObject->GetTransform()->Position().y, 7, 1e-5);
}

TEST_F(SpawnerF, DespawnAllHandsEverythingBackEvenWhenCallbacksSpawn) {
    SceneObject* ownerObj = SceneObject::Create("Owner");
    auto* owner = ownerObj->AddComponent<Owner>();
    // Three copies leave one free for the spawn made inside the callback while the first two are
    // being returned.
    PrefabPool* pool = Pool(3, Policy::FAIL);
    ObjectSpawner* sp = Spawner({ownerObj, pool->GetSceneObject(), nullptr, nullptr});
    sp->SpawnObjects(2, Vector3(0, 0, 0));
    int respawns = 0;
    owner->onDespawn = [&](SceneObject*) {
        // Spawns on the first despawn only; otherwise the second would add another object and the
        // final count would be two.
        if (respawns++ == 0) sp->SpawnObject(Vector3(9, 0, 0));
    };
    sp->DespawnAll();
    // The two taken out went back; the one spawned during the walk stays spawned.
    ASSERT_EQ(sp->Objects()->size(), 1u);
    EXPECT_NEAR((*sp->Objects())[0]._gameObject->GetTransform()->Position().x, 9, 1e-5);
    // Two spawned, one added by the callback and two returned leaves one active.
    EXPECT_EQ(pool->_pActiveCount(), 1);
}

TEST_F(SpawnerF, RecordsOfDestroyedObjectsAreDroppedQuietly) {
    auto* inst = SceneObject::Create("Instantiator");
    inst->SetActive(false);
    auto* basic = inst->AddComponent<VeltoEngine::BasicPrefabInstantiator>();
    basic->_prefab = template_;
    inst->SetActive(true);
    ObjectSpawner* sp = Spawner({nullptr, inst, nullptr, nullptr});
    SceneObject* o = sp->SpawnObject(Vector3(0, 0, 0));
    ASSERT_NE(o, nullptr);
    // The plain instantiator's copy carries the clone suffix, whereas pooled copies are named from
    // the pool's instance name.
    EXPECT_EQ(o->Name(), "Ball(Clone)");
    EXPECT_FALSE(basic->_pCanReuseInstances());
    // Destroys the object without telling the spawner, whose record must be gone after the next
    // step with no despawn callback traced.
    RT().Destroy(o, true);
    Trace().clear();
    RT().Step(0.02);
    EXPECT_TRUE(sp->Objects()->empty());
    EXPECT_TRUE(Trace().empty());

    // Despawning with a plain instantiator destroys the copy.
    SceneObject* p = sp->SpawnObject(Vector3(0, 0, 0));
    // The reference tests false once its object is destroyed, which the raw pointer could not
    // tell.
    const Platform::Ref<SceneObject> ref(p);
    sp->DespawnObject(p);
    RT().Step(0.02);
    EXPECT_FALSE(ref);
}

TEST_F(SpawnerF, PlainInstantiatorWithoutTemplateFailsTheSpawn) {
    auto* inst = SceneObject::Create("Instantiator");
    inst->AddComponent<VeltoEngine::BasicPrefabInstantiator>();
    ObjectSpawner* sp = Spawner({nullptr, inst, nullptr, nullptr});
    Testing::LogCapture cap;
    EXPECT_EQ(sp->SpawnObject(Vector3(0, 0, 0)), nullptr);
    EXPECT_TRUE(cap.HasExact(LogLevel::Warning, "[ObjectSpawner] Failed to instantiate object"));
    // A failed instantiation returns null and must leave no record behind.
    EXPECT_TRUE(sp->Objects()->empty());
}
