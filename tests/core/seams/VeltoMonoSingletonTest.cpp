/*
 * Exercises singleton components that are found or created on first access, then the smaller
 * holders around them: service slots, a set-once holder and a weak reference. Each probe type
 * changes one aspect of the singleton base, and the probes count their initialisations in a shared
 * table, which lets a test tell a repeated lookup from a second initialisation. Lookup,
 * destruction and service slot cases come from rows of parameters. The holder and weak reference
 * tests instead run a list of steps on one object, where each expectation depends on the steps
 * before it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/seams/Facades.h"
#include "core/seams/NullableWeakRef.h"
#include "core/seams/Singleton.h"
#include "core/seams/VeltoMonoSingleton.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "platform/reflection/Registry.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using Platform::LogLevel;
using Platform::Ref;
using Platform::SceneObject;
using Testing::RT;

// Types live in the library's namespace so their full names read like the real singletons'.
namespace VeltoEngine {

// Holds one counter per type name, created at zero on first request, so asking about a type that
// was never initialised gives 0. The returned reference points into a vector that a later new name
// may reallocate, so use it at once and don't keep it.
struct InitCounts {
    static int& Of(const std::string& type) {
        static std::vector<std::pair<std::string, int>> counts;
        // The static initialiser registers the clearing function once, on the first call. Counts
        // left over from an earlier test would break exact expectations such as 1.
        static bool reset = Platform::ResetRegistry::Add([] { counts.clear(); });
        (void)reset;
        for (auto& c : counts)
            if (c.first == type) return c.second;
        counts.emplace_back(type, 0);
        return counts.back().second;
    }
};

class LookupProbe : public VeltoMonoSingleton<LookupProbe> {
protected:
    void OnInitialise() override { ++InitCounts::Of("LookupProbe"); }
};

// Reads the singleton from its own creation hook, before a later component on the object is created.
class EarlyReader : public Platform::Component {
public:
    Ref<LookupProbe> seen;

protected:
    // The lookup happens while later components on the same object are still waiting for their own
    // creation hooks, which is the moment the "FoundBeforeItsCreationHookRan" row needs.
    void OnCreate() override {
        Platform::Component::OnCreate();
        seen = LookupProbe::_pInstance();
    }
};

class YieldingProbe : public VeltoMonoSingleton<YieldingProbe> {
public:
    std::vector<Ref<YieldingProbe>> newcomers;
    // Parallel to newcomers. The flag is copied inside the hook because the test wants its value
    // at the time of the conflict, not afterwards.
    std::vector<bool> newcomerWasKept;

protected:
    void OnInitialise() override { ++InitCounts::Of("YieldingProbe"); }
    // Called on the instance already registered, with the newcomer as argument. Returning true
    // means the hook has dealt with the conflict, so the base leaves the newcomer's object alive.
    bool OnResolveSingletonConflict(YieldingProbe* newInstance) override {
        newcomers.emplace_back(newInstance);
        newcomerWasKept.push_back(newInstance->GetSceneObject()->IsKeptAcrossScenes());
        return true;
    }
};

class LatchProbe : public VeltoMonoSingleton<LatchProbe> {
public:
    // A lookup may construct the component itself, leaving no chance to configure it first, so the
    // constructor reads this flag. It keeps its value until written again; set it before the
    // instance is made.
    static bool& NextAllowsDestroy() {
        static bool v = false;
        return v;
    }
    LatchProbe() { _allowBeingDestroyed = NextAllowsDestroy(); }

protected:
    void OnInitialise() override { ++InitCounts::Of("LatchProbe"); }
};

class ManualProbe : public VeltoMonoSingleton<ManualProbe> {
public:
    // With automatic initialisation off, neither creation nor lookup calls OnInitialise, so the
    // count for this type stays at 0.
    ManualProbe() { _isAutoInitialise = false; }

protected:
    void OnInitialise() override { ++InitCounts::Of("ManualProbe"); }
};

// Has no behaviour of its own; it serves as the registered service and as a marker component that
// shows whether a whole object was destroyed.
class FacadeService : public Platform::Component {};

}  // namespace VeltoEngine

// Lets the template row name this type as a string in its JSON file.
PLATFORM_REGISTER(VeltoEngine::LookupProbe, Platform::Component);

using VeltoEngine::EarlyReader;
using VeltoEngine::FacadeService;
using VeltoEngine::InitCounts;
using VeltoEngine::LatchProbe;
using VeltoEngine::LookupProbe;
using VeltoEngine::ManualProbe;
using VeltoEngine::YieldingProbe;

namespace {
constexpr double kFrame = 1.0 / 60.0;

// Whatever is not kept across scenes goes with the old scene, so a singleton that survives this
// call must have been marked as kept.
void ChangeScene() {
    Platform::Scene* old = RT().ActiveScene();
    Platform::Scene* next = RT().CreateScene("Next");
    RT().SetActiveScene(next);
    RT().UnloadScene(old);
}

template <class T>
int ComponentsOf() {
    return static_cast<int>(RT().FindObjectsOfType<T>(true).size());
}

// ---------------------------------------------------------------- lookup roads

struct LookupRow {
    const char* name;
    // Prepares the scene; returns the component the lookup must yield, or none when it makes one.
    std::function<LookupProbe*()> arrange;
    // The name reveals which road the lookup took: a placed object keeps its own, a template copy
    // ends in "(Clone)", and an object made from nothing carries the full type name.
    const char* expectedObjectName;
};

class SingletonLookup : public testing::TestWithParam<LookupRow> {};

TEST_P(SingletonLookup, FindsOrMakesOneInitialisedInstanceThatOutlivesSceneChanges) {
    const LookupRow& row = GetParam();
    // Capturing starts before the row prepares its scene, so errors logged during preparation
    // count against the final check too.
    Testing::LogCapture cap;
    LookupProbe* expected = row.arrange();

    LookupProbe* first = LookupProbe::_pInstance();
    ASSERT_NE(first, nullptr);
    if (expected) {
        EXPECT_EQ(first, expected);
    }
    EXPECT_EQ(first->GetSceneObject()->Name(), row.expectedObjectName);
    EXPECT_EQ(ComponentsOf<LookupProbe>(), 1);
    // Exactly one initialisation is allowed, even where both the lookup and the component's own
    // creation hook come across the same instance.
    EXPECT_EQ(InitCounts::Of("LookupProbe"), 1);
    EXPECT_TRUE(LookupProbe::_pIsInitialised());
    EXPECT_EQ(LookupProbe::_pInstance(), first);

    // The same pointer, a single component and an unchanged count afterwards together show that
    // the instance was kept and not silently remade.
    ChangeScene();
    RT().Step(kFrame);
    EXPECT_TRUE(first->GetSceneObject()->IsKeptAcrossScenes());
    EXPECT_EQ(LookupProbe::_pInstance(), first);
    EXPECT_EQ(ComponentsOf<LookupProbe>(), 1);
    EXPECT_EQ(InitCounts::Of("LookupProbe"), 1);
    EXPECT_EQ(cap.Count(LogLevel::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Roads, SingletonLookup,
    testing::Values(
        LookupRow{"ActiveComponentInScene",
                  [] { return SceneObject::Create("Placed")->AddComponent<LookupProbe>(); }, "Placed"},
        LookupRow{"FoundBeforeItsCreationHookRan",
                  [] {
                      SceneObject* o = SceneObject::Create("Holder");
                      // While the object is inactive the creation hooks wait. Activating it runs
                      // them in the order the components were added, so the reader looks up the
                      // singleton before the probe's own hook has run.
                      o->SetActive(false);
                      auto* reader = o->AddComponent<EarlyReader>();
                      auto* probe = o->AddComponent<LookupProbe>();
                      o->SetActive(true);
                      EXPECT_EQ(reader->seen.Get(), probe);
                      return probe;
                  },
                  "Holder"},
        LookupRow{"TemplateAmongResourcesNamedByShortName",
                  []() -> LookupProbe* {
                      // The assets live in the test's own data folder, removed with it.
                      const std::string assets = Platform::Files::Combine(Platform::Paths::PersistentDataPath(), "assets");
                      Platform::Files::CreateDirectory(Platform::Files::Combine(assets, "Resources"));
                      // The file carries the short type name, without the namespace, and the
                      // object inside it has that name too; the component entry uses the full
                      // name.
                      Platform::Files::WriteAllText(
                          Platform::Files::Combine(assets, "Resources/LookupProbe.template.json"),
                          R"({"format": "template", "root": {"name": "LookupProbe",
                              "components": [{"type": "VeltoEngine::LookupProbe"}]}})");
                      Platform::Paths::SetAssetsPath(assets);
                      return nullptr;
                  },
                  "LookupProbe(Clone)"},
        LookupRow{"NothingInSceneCreatesObjectNamedByFullName", []() -> LookupProbe* { return nullptr; },
                  "VeltoEngine::LookupProbe"}),
    [](const testing::TestParamInfo<LookupRow>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- conflicts, latch, manual initialisation

TEST(SingletonConflict, BaseRuleDestroysNewcomersWholeObject) {
    LookupProbe* first = LookupProbe::_pInstance();
    SceneObject* other = SceneObject::Create("Second");
    auto* marker = other->AddComponent<FacadeService>();
    // These references are taken before the second probe is added, because that call destroys the
    // object on the spot. The raw pointers may not be dereferenced after it.
    Ref<SceneObject> otherRef(other);
    Ref<FacadeService> markerRef(marker);
    Ref<LookupProbe> loser(other->AddComponent<LookupProbe>());

    EXPECT_FALSE(otherRef);
    // The marker has nothing to do with the conflict, so its loss proves that the whole object
    // went, not just the losing component.
    EXPECT_FALSE(markerRef);
    EXPECT_FALSE(loser);
    EXPECT_EQ(LookupProbe::_pInstance(), first);
    EXPECT_TRUE(LookupProbe::_pIsInitialised());
    EXPECT_EQ(InitCounts::Of("LookupProbe"), 1);
}

TEST(SingletonConflict, OverrideReturningTrueLeavesNewcomerToTheHook) {
    YieldingProbe* first = YieldingProbe::_pInstance();
    SceneObject* other = SceneObject::Create("Second");
    YieldingProbe* newcomer = other->AddComponent<YieldingProbe>();

    ASSERT_EQ(first->newcomers.size(), 1u);
    EXPECT_EQ(first->newcomers[0].Get(), newcomer);
    EXPECT_TRUE(first->newcomerWasKept[0]);  // marked before the conflict was resolved
    EXPECT_TRUE(Platform::IsAlive(other));
    EXPECT_EQ(YieldingProbe::_pInstance(), first);
    // The newcomer stays alive but is never initialised, so only the first instance is counted.
    EXPECT_EQ(InitCounts::Of("YieldingProbe"), 1);
}

struct LatchRow {
    const char* name;
    bool allowBeingDestroyed;
};

class SingletonLatch : public testing::TestWithParam<LatchRow> {};

TEST_P(SingletonLatch, DestroyingTheInstance) {
    const bool allow = GetParam().allowBeingDestroyed;
    // Must be written before the lookup below, since the probe's constructor reads it.
    LatchProbe::NextAllowsDestroy() = allow;
    LatchProbe* first = LatchProbe::_pInstance();
    ASSERT_NE(first, nullptr);
    RT().Destroy(first->GetSceneObject(), true);
    // Checked without stepping a frame, so the instance has to be gone as soon as Destroy returns.
    EXPECT_FALSE(LatchProbe::_pExists());

    // When destruction is allowed, the first round creates a replacement, raising the count from 1
    // to 2, and the second finds that same replacement after a scene change. When it is not, both
    // rounds give null and the count stays at 1, so a scene change does not lift the refusal.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "before a scene change" : "after a scene change");
        LatchProbe* again = LatchProbe::_pInstance();
        if (allow) {
            ASSERT_NE(again, nullptr);
            EXPECT_TRUE(LatchProbe::_pIsInitialised());
            EXPECT_EQ(InitCounts::Of("LatchProbe"), 2);  // once more for the new instance, then no more
        } else {
            EXPECT_EQ(again, nullptr);
            EXPECT_EQ(ComponentsOf<LatchProbe>(), 0);
            EXPECT_EQ(InitCounts::Of("LatchProbe"), 1);
        }
        ChangeScene();
    }

    if (!allow) {
        // A late copy is neither registered nor initialised, and its object is left alone.
        SceneObject* late = SceneObject::Create("Late");
        late->AddComponent<LatchProbe>();
        EXPECT_TRUE(Platform::IsAlive(late));
        EXPECT_FALSE(LatchProbe::_pExists());
        EXPECT_EQ(LatchProbe::_pInstance(), nullptr);
        EXPECT_EQ(InitCounts::Of("LatchProbe"), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, SingletonLatch,
                         testing::Values(LatchRow{"NotAllowedLatches", false}, LatchRow{"AllowedComesBack", true}),
                         [](const testing::TestParamInfo<LatchRow>& info) { return std::string(info.param.name); });

TEST(SingletonManualInitialise, SelfRegisteredInstanceIsReturnedUninitialisedWithoutError) {
    Testing::LogCapture cap;
    ManualProbe* placed = SceneObject::Create("Placed")->AddComponent<ManualProbe>();
    // The component registered itself on creation, before any lookup. That is why the next call
    // returns it without the error logged when a lookup has to make the instance.
    EXPECT_TRUE(ManualProbe::_pExists());
    EXPECT_EQ(ManualProbe::_pInstance(), placed);
    EXPECT_FALSE(ManualProbe::_pIsInitialised());
    EXPECT_EQ(InitCounts::Of("ManualProbe"), 0);
    EXPECT_EQ(cap.Count(LogLevel::Error), 0u);
}

TEST(SingletonManualInitialise, LookupThatMakesItLogsOnce) {
    Testing::LogCapture cap;
    ManualProbe* made = ManualProbe::_pInstance();
    ASSERT_NE(made, nullptr);
    // The second lookup finds the existing instance and adds no message, which keeps the error
    // count at 1 although the instance is still uninitialised.
    EXPECT_EQ(ManualProbe::_pInstance(), made);
    EXPECT_FALSE(ManualProbe::_pIsInitialised());
    EXPECT_EQ(InitCounts::Of("ManualProbe"), 0);
    // Compared as an exact string, so the wording of the message, its spelling included, is part
    // of what is tested.
    EXPECT_TRUE(cap.HasExact(LogLevel::Error,
                             "VeltoEngine::ManualProbe was not initialised before it's instance was accessed!"));
    EXPECT_EQ(cap.Count(LogLevel::Error), 1u);
}

// ---------------------------------------------------------------- Facades

struct FacadeRow {
    const char* name;
    bool preset;       // the slot holds the first service before the call
    int registerWhich; // 0 none, 1 the first service, 2 another
    bool warns;
    int expectedWhich;
};

class FacadesRegister : public testing::TestWithParam<FacadeRow> {};

TEST_P(FacadesRegister, WarnsOnlyWhenReplacingASetSlot) {
    const FacadeRow& row = GetParam();
    // Slot 0 is null so that the numbers in a row can be used directly as indices.
    FacadeService* services[3] = {nullptr, SceneObject::Create("A")->AddComponent<FacadeService>(),
                                  SceneObject::Create("B")->AddComponent<FacadeService>()};
    if (row.preset) Facades<FacadeService>::Register(services[1]);
    // Begins after the preset registration, so only messages from the call under test are seen.
    Testing::LogCapture cap;
    Facades<FacadeService>::Register(services[row.registerWhich]);
    EXPECT_EQ(Facades<FacadeService>::Instance(), services[row.expectedWhich]);
    EXPECT_EQ(cap.HasExact(LogLevel::Warning,
                           "Overwritten pre-existing singleton reference for VeltoEngine::FacadeService"),
              row.warns);
    // Counts entries of all levels, so an extra or differently worded message fails the row even
    // if the expected warning is present.
    EXPECT_EQ(cap.entries.size(), row.warns ? 1u : 0u);
}

// Registering the same object again still warns: the rule asks whether the slot is set, not
// whether the value changes. Registering none over a set slot empties it without a message.
INSTANTIATE_TEST_SUITE_P(Rows, FacadesRegister,
                         testing::Values(FacadeRow{"EmptySlot", false, 1, false, 1},
                                         FacadeRow{"SetSlotOtherValue", true, 2, true, 2},
                                         FacadeRow{"SetSlotSameObject", true, 1, true, 1},
                                         FacadeRow{"NoneClearsSilently", true, 0, false, 0}),
                         [](const testing::TestParamInfo<FacadeRow>& info) { return std::string(info.param.name); });

TEST(FacadesSlot, DestroyedServiceReadsAsNone) {
    auto* s = SceneObject::Create("A")->AddComponent<FacadeService>();
    Facades<FacadeService>::Register(s);
    // The slot is not cleared by hand; it must notice by itself that the registered component's
    // object is gone.
    RT().Destroy(s->GetSceneObject(), true);
    EXPECT_EQ(Facades<FacadeService>::Instance(), nullptr);

    int plain = 0;  // a service that is no engine object never expires
    Facades<int>::Register(&plain);
    EXPECT_EQ(Facades<int>::Instance(), &plain);
}

// ---------------------------------------------------------------- Singleton<T> and NullableWeakRef<T>

TEST(SingletonHolder, SetOnceClearOnlyByHeldValue) {
    int a = 1, b = 2;
    Singleton<int> holder;
    struct Step {
        const char* what;
        std::function<bool()> op;
        bool result;
        // What the holder must contain after the operation, whether or not the operation
        // succeeded.
        int* held;
    };
    // Set succeeds only with a non-null value on an empty holder, so setting a twice, or b over a,
    // returns false and keeps a. Unset clears only the value held. Writing b through the property
    // also leaves a in place, while writing null empties the holder, which is what allows the
    // later set of b to succeed.
    const Step steps[] = {
        {"unset on empty", [&] { return holder.Unset(&a); }, false, nullptr},
        {"set none", [&] { return holder.Set(nullptr); }, false, nullptr},
        {"set a", [&] { return holder.Set(&a); }, true, &a},
        {"set a again", [&] { return holder.Set(&a); }, false, &a},
        {"set b over a", [&] { return holder.Set(&b); }, false, &a},
        {"unset b", [&] { return holder.Unset(&b); }, false, &a},
        {"write b", [&] { holder._pInstance(&b); return holder._pInstance() == &a; }, true, &a},
        {"write none", [&] { holder._pInstance(nullptr); return holder._pExists(); }, false, nullptr},
        {"set b", [&] { return holder.Set(&b); }, true, &b},
        {"unset b", [&] { return holder.Unset(&b); }, true, nullptr},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // The operation has to run before the content is read, so these two checks may not be
        // swapped.
        EXPECT_EQ(s.op(), s.result);
        EXPECT_EQ(holder._pInstance(), s.held);
    }
}

TEST(NullableWeakRefTarget, ReadsNoneWhenEmptyOrDestroyed) {
    auto* a = SceneObject::Create("A")->AddComponent<FacadeService>();
    auto* b = SceneObject::Create("B")->AddComponent<FacadeService>();
    NullableWeakRef<FacadeService> ref;
    struct Step {
        const char* what;
        std::function<void()> op;
        FacadeService* expected;
    };
    // Unlike the set-once holder, a write here replaces the earlier target. The last step writes
    // nothing: the reference still points at a from the step before and must read as none once a's
    // object is destroyed.
    const Step steps[] = {
        {"never written", [] {}, nullptr},
        {"write a", [&] { ref._pTarget(a); }, a},
        {"write b", [&] { ref._pTarget(b); }, b},
        {"write none", [&] { ref._pTarget(nullptr); }, nullptr},
        {"write a again", [&] { ref._pTarget(a); }, a},
        {"target destroyed", [&] { RT().Destroy(a->GetSceneObject(), true); }, nullptr},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.op();
        // Only pointer values are compared, so the expected pointers are never followed, even
        // after one target has been destroyed.
        EXPECT_EQ(ref._pTarget(), s.expected);
    }
}

}  // namespace
