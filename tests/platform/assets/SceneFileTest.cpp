/*
 * Checks that scenes, templates and data assets survive being written to JSON and read back, and
 * that bad files are refused without side effects. The tests write files into a temporary asset
 * folder, load them through SceneManager or Resources, and inspect the resulting objects and the
 * captured log. Round trips are judged by a comparer that walks two hierarchies through the type
 * registry, first pairing their objects and then comparing fields. A shared trace filled by Tracer
 * components shows which lifecycle hooks ran, so it must be cleared before a test relies on it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unordered_map>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneFiles.h"
#include "platform/assets/SceneManager.h"
#include "platform/assets/DataLayerTestTypes.h"
#include "platform/assets/TempAssets.h"
#include "platform/reflection/Value.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using namespace Platform;
using namespace DataLayerTest;
using Testing::LogCapture;
using Testing::RT;

namespace {

// A minimal template other files can refer to.
constexpr const char* kCoinTemplate = R"({"format": "template", "version": 1,
  "root": {"name": "Coin", "components": [{"type": "DataLayerTest::Tracer", "fields": {"label": "coin"}}]}})";

// Gives each test an asset folder that already holds the Coin template. The trace is reached
// through a static call and outlives a single test, so SetUp empties it before the test body runs.
class SceneFiles_ : public ::testing::Test {
protected:
    void SetUp() override {
        Tracer::Trace().clear();
        assets.Write("Resources/Coin.template.json", kCoinTemplate);
    }
    Testing::TempAssets assets;
};

// Field-by-field comparison of two objects' hierarchies; references compare through `map`
// (original to loaded) and stay identical when they point outside.
class Comparer {
public:
    // Must be complete before Objects runs: a reference to an object not yet paired would be taken
    // for one pointing outside and compared by address, which fails for a loaded copy.
    std::unordered_map<const Object*, const Object*> map;

    // Walks both trees in step and matches components and children by position, so a load that
    // reorders them shows up as a mismatch later. It compares counts only and leaves the values to
    // Objects.
    void Pair(const SceneObject& a, const SceneObject& b) {
        map[&a] = &b;
        map[a.GetTransform()] = b.GetTransform();
        // The size check guards the indexing below. An ASSERT leaves only the current call, so
        // after a mismatch deeper down the callers still go on with their other children.
        ASSERT_EQ(a.Components().size(), b.Components().size()) << a.Name();
        for (std::size_t i = 0; i < a.Components().size(); ++i) map[a.Components()[i]] = b.Components()[i];
        ASSERT_EQ(a.GetTransform()->ChildCount(), b.GetTransform()->ChildCount()) << a.Name();
        for (int i = 0; i < a.GetTransform()->ChildCount(); ++i)
            Pair(*a.GetTransform()->GetChild(i)->GetSceneObject(), *b.GetTransform()->GetChild(i)->GetSceneObject());
    }

    void Objects(const SceneObject& a, const SceneObject& b) {
        SCOPED_TRACE(a.Name());
        EXPECT_EQ(a.Name(), b.Name());
        EXPECT_EQ(a.Tag(), b.Tag());
        EXPECT_EQ(a.Layer(), b.Layer());
        EXPECT_EQ(a.ActiveSelf(), b.ActiveSelf());
        const Transform* ta = a.GetTransform();
        const Transform* tb = b.GetTransform();
        Same(Registry::TypeOf<Vector3>(), &ta->LocalPosition(), &tb->LocalPosition(), "position");
        Same(Registry::TypeOf<Quaternion>(), &ta->LocalRotation(), &tb->LocalRotation(), "rotation");
        Same(Registry::TypeOf<Vector3>(), &ta->LocalScale(), &tb->LocalScale(), "scale");
        // Starts at 1 because the component at index 0 is the transform, whose position, rotation
        // and scale were compared above.
        for (std::size_t i = 1; i < a.Components().size(); ++i) {
            const Component* ca = a.Components()[i];
            const Component* cb = b.Components()[i];
            const TypeInfo* t = Registry::TypeOf(*ca);
            ASSERT_EQ(t, Registry::TypeOf(*cb));
            EXPECT_EQ(ca->Enabled(), cb->Enabled());
            // A field's address is worked out from the type that declares it. The component
            // pointer is therefore turned into a pointer to its full type first, and then cast to
            // the declaring type for each field, so that inherited fields are found at the right
            // place.
            void* pa = t->Ops().fromObject(const_cast<Component*>(ca));
            void* pb = t->Ops().fromObject(const_cast<Component*>(cb));
            for (const MemberInfo* f : t->Fields())
                Same(f->Type(), f->Address(t->CastTo(pa, f->DeclaringType())),
                     f->Address(t->CastTo(pb, f->DeclaringType())), f->Name());
        }
        for (int i = 0; i < ta->ChildCount(); ++i)
            Objects(*ta->GetChild(i)->GetSceneObject(), *tb->GetChild(i)->GetSceneObject());
    }

    // Compares one value by its type. References go through the map, while lists and records that
    // may hold references are opened up and compared part by part, because a plain comparison
    // would see different addresses in the two copies. The path grows on the way down, for example
    // to "cargo[0].kind", so a failure names the exact part.
    void Same(const TypeInfo& t, const void* a, const void* b, const std::string& where) {
        const auto& ops = t.Ops();
        if (t.IsReference()) {
            const Object* oa = ops.refGet(a);
            auto it = map.find(oa);
            // An object missing from the map must be the very same object on both sides, as with
            // the Coin template. Null is not in the map either, so null has to stay null.
            EXPECT_EQ(it == map.end() ? oa : it->second, ops.refGet(b)) << where;
        } else if (t.IsArrayOrList() && t.ElementType()->MayHoldReferences()) {
            ASSERT_EQ(ops.size(a), ops.size(b)) << where;
            for (std::size_t i = 0; i < ops.size(a); ++i)
                Same(*t.ElementType(), ops.at(const_cast<void*>(a), i), ops.at(const_cast<void*>(b), i),
                     where + "[" + std::to_string(i) + "]");
        } else if (t.IsRecord() && t.MayHoldReferences()) {
            for (const MemberInfo* f : t.Fields())
                Same(f->Type(), f->Address(const_cast<void*>(a)), f->Address(const_cast<void*>(b)), where + "." + f->Name());
        } else {
            // Values without references end here whole, including lists such as the counts in
            // slots, and are compared by the registry's own equality.
            EXPECT_TRUE(Registry::Equal(t, a, b)) << where << ": " << Value::View(t, const_cast<void*>(a)).ToString()
                                                  << " vs " << Value::View(t, const_cast<void*>(b)).ToString();
        }
    }
};

TEST_F(SceneFiles_, RoundTripKeepsEveryFieldAndInnerReference) {
    SceneObject* coin = Resources::LoadTemplate("Coin");
    ASSERT_NE(coin, nullptr);

    Scene* built = RT().CreateScene("Built");
    SceneObject* train = SceneObject::Create("Train", built);
    train->SetTag("TrainBack");
    train->SetLayer(3);
    train->GetTransform()->SetLocalPosition({1, 2, 3});
    train->GetTransform()->SetLocalRotation(Quaternion::Euler(0, 90, 0));
    train->GetTransform()->SetLocalScale({2, 2, 2});
    SceneObject* carriage = SceneObject::Create("Carriage", built);
    carriage->GetTransform()->SetParent(train->GetTransform(), false);
    carriage->SetActive(false);
    SceneObject* seat = SceneObject::Create("Seat", built);
    seat->GetTransform()->SetParent(carriage->GetTransform(), false);
    SceneObject* station = SceneObject::Create("Station", built);

    auto* p1 = train->AddComponent<Probe>();
    station->AddComponent<Secretive>()->SetLevel(12);
    train->AddComponent<Tracer>()->label = "train";
    auto* p2 = carriage->AddComponent<Probe>();
    p2->SetEnabled(false);
    auto* p3 = seat->AddComponent<Probe>();
    auto* p4 = station->AddComponent<Probe>();

    p1->flag = true;
    p1->count = -7;
    p1->big = std::numeric_limits<std::int64_t>::min();
    // The largest unsigned 64-bit value has no exact double, the nearest being one higher, so this
    // fails if integers pass through floating point on the way.
    p1->huge = std::numeric_limits<std::uint64_t>::max();
    p1->speed = 0.1f;
    // JSON has no number for infinity, so the writer needs another form for it that the reader
    // turns back into the same value.
    p1->precise = std::numeric_limits<double>::infinity();
    p1->title = "Express";
    p1->mood = Mood::Angry;
    p1->offset = {0.5f, -1, 1e-7f};
    p1->turn = Quaternion::Euler(10, 20, 30);
    p1->tint = Color(0.25f, 0.5f, 0.75f, 1);
    p1->area = Rect(1, 2, 3, 4);
    p1->box.center = {1, 1, 1};
    p1->box.extents = {2, 3, 4};
    p1->matrix = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 45, 0), {1, 2, 1});
    p1->other = seat;
    p1->peer = p3;
    p1->anchor = carriage->GetTransform();
    p1->prefab = coin;
    p1->slots = {1, 2, 3};
    p1->labels = {"a", ""};
    // The references cross from one root to the other, and the null at the end must keep its place
    // so that the list still has 3 entries.
    p1->peers = {p2, p4, nullptr};
    p1->cargo = {{"coal", 2, station}, {"mail", 0, nullptr}};
    p1->bits = {true, false, true};
    p1->moods = {Mood::Happy, static_cast<Mood>(42)};
    // An empty note differs from no note at all. The one on p1 is left unset, and both states are
    // checked after loading.
    p2->note = "";
    p3->peer = p1;
    p4->cargo = {{"", 1, train}};

    const std::string path = assets.PathOf("Out/Built.scene.json");
    ASSERT_TRUE(SceneFiles::WriteScene(*built, path));

    const std::size_t before = RT().LiveObjectCount();
    // Building the original train already ran its Tracer's hooks. Without this the trace would
    // hold those entries besides the ones from the load.
    Tracer::Trace().clear();
    Scene* loaded = SceneManager::LoadSceneFromFile(path, LoadSceneMode::Additive);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Name(), "Built");
    // The 4 are Train, Carriage, Seat and Station. Components and transforms are not in this
    // count, and a copied Coin would have made it 5.
    EXPECT_EQ(RT().LiveObjectCount(), before + 4);
    ASSERT_EQ(loaded->RootCount(), 2);

    Comparer cmp;
    // Both roots are paired before either is compared, since Train refers to Station and Station
    // refers back to Train.
    for (int i = 0; i < 2; ++i) cmp.Pair(*built->RootObjects()[i], *loaded->RootObjects()[i]);
    for (int i = 0; i < 2; ++i) cmp.Objects(*built->RootObjects()[i], *loaded->RootObjects()[i]);

    // The reference to the template is the template itself, not a copy.
    auto* q1 = loaded->RootObjects()[0]->GetComponent<Probe>();
    EXPECT_EQ(q1->prefab.Get(), coin);
    EXPECT_FALSE(q1->note.has_value());
    auto* q2 = loaded->RootObjects()[0]->GetTransform()->GetChild(0)->GetSceneObject()->GetComponent<Probe>();
    ASSERT_TRUE(q2->note.has_value());
    EXPECT_EQ(*q2->note, "");
    // Only the loaded Tracer may appear, with its label already set when its create hook runs. An
    // empty label here would mean that fields were filled in after the hook.
    EXPECT_EQ(Tracer::Trace(), (std::vector<std::string>{"train:create", "train:enable"}));
    EXPECT_EQ(loaded->RootObjects()[1]->GetComponent<Secretive>()->Level(), 12);
}

TEST_F(SceneFiles_, ReferencesOutsideWhatIsWrittenBecomeNullWithAWarning) {
    Scene* built = RT().CreateScene("Built");
    SceneObject* a = SceneObject::Create("A", built);
    auto* p = a->AddComponent<Probe>();
    p->other = SceneObject::Create("Elsewhere");  // in the active scene, not written
    LogCapture cap;
    const std::string text = SceneFiles::SceneText(*built);
    // Writing goes on after the lost reference, and the warning names the object that was referred
    // to.
    EXPECT_TRUE(cap.Has(LogLevel::Warning, "Elsewhere"));
    const std::string path = assets.Write("Out/A.scene.json", text);
    Scene* loaded = SceneManager::LoadSceneFromFile(path, LoadSceneMode::Additive);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->RootObjects()[0]->GetComponent<Probe>()->other.Get(), nullptr);
}

// A valid scene that each bad case breaks in one place.
std::string GoodScene(const std::string& probeFields, const std::string& extraComponent = "",
                      const std::string& childExtra = "") {
    // The ids are 1 for A, 2 for its Tracer, 3 for B and 4 for its Probe, and the bad cases rely
    // on them. Extra components go after the Tracer on A and extra keys after the name of B, so
    // both pieces must bring their own leading comma, while the probe fields fill an empty pair of
    // braces.
    return R"({"format": "scene", "version": 1, "objects": [
      {"id": 1, "name": "A", "components": [{"id": 2, "type": "DataLayerTest::Tracer", "fields": {"label": "a"}})" +
           extraComponent + R"(],
       "children": [{"id": 3, "name": "B")" + childExtra + R"(, "components": [
          {"id": 4, "type": "DataLayerTest::Probe", "fields": {)" + probeFields + R"(}}]}]}]})";
}

// An empty `where` matches every message, because searching for an empty text succeeds at position
// 0. The cases that fail before any object is known use it that way.
struct BadCase {
    const char* name;
    std::string text;
    std::string where;    // the object path and field named in the error
    std::string problem;
};

std::string Nested(int depth) {
    std::string s = R"({"format": "scene", "objects": [)";
    // Each step opens one object and one array, and the outer scene adds two more, so a depth of
    // 300 gives 2 * 300 + 2 = 602 levels.
    for (int i = 0; i < depth; ++i) s += R"({"name": "n", "children": [)";
    for (int i = 0; i < depth; ++i) s += "]}";
    return s + "]}";
}

TEST_F(SceneFiles_, EachKindOfBadFileFailsWithOneClearErrorAndChangesNothing) {
    const std::string good = GoodScene(R"("count": 1)");
    // Two cases depend on the layout of the valid scene. With id 4 given to an extra component on
    // A, the clash is reported at B's Probe, which is read later. In the NUL case the fourth line
    // holds 71 characters, so the NUL is at column 72; it is added as a separate one-character
    // string because a literal converted from a char pointer would end there.
    const BadCase cases[] = {
        {"truncated", good.substr(0, good.size() / 2), "", "not valid JSON"},
        {"not a scene", R"({"format": "template", "root": {}})", "", "\"format\" is \"template\""},
        {"unknown type", GoodScene("", R"(, {"type": "Nowhere::Thing"})"), "object \"/A\", component Nowhere::Thing",
         "unknown component type"},
        {"not a component", GoodScene("", R"(, {"type": "DataLayerTest::Settings"})"),
         "component DataLayerTest::Settings", "is not a component"},
        {"unknown field", GoodScene(R"("nope": 1)"), "object \"/A/B\", component DataLayerTest::Probe",
         "unknown field \"nope\""},
        {"wrong value type", GoodScene(R"("speed": "fast")"), "object \"/A/B\", component DataLayerTest::Probe, field \"speed\"",
         "expected a number, found \"fast\""},
        {"nested wrong value", GoodScene(R"("cargo": [{"kind": "x"}, {"count": "two"}])"),
         "field \"cargo[1].count\"", "expected an integer"},
        {"integer out of range", GoodScene(R"("count": 5000000000)"), "field \"count\"", "outside the range of int"},
        {"float out of range", GoodScene(R"("speed": 1e300)"), "field \"speed\"", "outside the range of float"},
        {"negative unsigned", GoodScene(R"("huge": -1)"), "field \"huge\"", "outside the range of ulong"},
        {"bad member name", GoodScene(R"("mood": "Sad")"), "field \"mood\"", "\"Sad\" is not a member"},
        {"compact record size", GoodScene(R"("offset": [1, 2])"), "field \"offset\"", "expected 3 numbers"},
        {"null text", GoodScene(R"("title": null)"), "field \"title\"", "expected a text, found null"},
        {"dangling reference", GoodScene(R"("peer": {"ref": 99})"), "field \"peer\"", "no object or component with id 99"},
        {"reference of the wrong kind", GoodScene(R"("peer": {"ref": 1})"), "field \"peer\"",
         "id 1 is an object, not a DataLayerTest::Probe"},
        {"component of the wrong type", GoodScene(R"("peers": [{"ref": 2}])"), "field \"peers[0]\"",
         "is a DataLayerTest::Tracer, not a DataLayerTest::Probe"},
        {"unknown template", GoodScene(R"("prefab": {"template": "Nope"})"), "field \"prefab\"", "template \"Nope\""},
        {"template without the type", GoodScene(R"("peer": {"template": "Coin"})"), "field \"peer\"",
         "has no DataLayerTest::Probe on its root"},
        {"id used twice", GoodScene("", R"(, {"id": 4, "type": "DataLayerTest::Tracer"})"),
         "object \"/A/B\", component DataLayerTest::Probe", "id 4 is used twice"},
        {"layer out of range", GoodScene("", "", R"(, "layer": 40)"), "object \"/A/B\"", "from 0 to 31"},
        {"unknown object key", GoodScene("", "", R"(, "colour": 1)"), "object \"/A/B\"", "unknown key \"colour\""},
        // 300 objects deep is 602 levels of JSON: refused before any object is read.
        {"too deep", Nested(300), "line 1, column", "nesting deeper than 512 levels"},
        {"NUL byte after the end", GoodScene("") + std::string(1, '\0') + "{", "(line 4, column 72)",
         "a NUL byte inside the text"},
    };

    // One case refers to Coin, and loading it for the first time inside the loop would raise the
    // object count and look like a leftover.
    ASSERT_NE(Resources::LoadTemplate("Coin"), nullptr);  // a resource, loaded before counting objects
    SceneObject* resident = SceneObject::Create("Resident");
    Scene* active = RT().ActiveScene();
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = assets.Write("Scenes/Bad.scene.json", c.text);
        const std::size_t objects = RT().LiveObjectCount();
        const std::size_t scenes = RT().LoadedScenes().size();
        LogCapture cap;
        // Single mode would replace the loaded scenes on success, so it is the mode in which a
        // load that unloads too early would lose the resident object.
        EXPECT_EQ(SceneManager::LoadSceneFromFile(path, LoadSceneMode::Single), nullptr);
        // A second error would mean that reading went on after the first. The check also makes
        // sure there is an entry before the last one is taken.
        ASSERT_EQ(cap.Count(LogLevel::Error), 1u);
        const std::string& error = cap.entries.back().text;
        EXPECT_NE(error.find("\"" + path + "\""), std::string::npos) << error;
        EXPECT_NE(error.find(c.where), std::string::npos) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
        // Nothing half-built, nothing unloaded, no hook ran.
        EXPECT_EQ(RT().LiveObjectCount(), objects);
        EXPECT_EQ(RT().LoadedScenes().size(), scenes);
        EXPECT_EQ(RT().ActiveScene(), active);
        EXPECT_TRUE(resident->IsAlive());
        EXPECT_TRUE(Tracer::Trace().empty());
    }
}

TEST_F(SceneFiles_, HandWrittenFormsAreAccepted) {
    const std::string path = assets.Write("Scenes/Hand.scene.json", R"({"format": "scene", "objects": [
      {"name": "A", "transform": {"position": {"x": 1, "z": 3}, "rotation": [0, 0, 0, 1]}, "components": [
        {"type": "Probe", "enabled": false, "fields": {"speed": 2, "precise": "-Infinity", "mood": 5,
         "anchor": {"transform": 1}, "matrix": {"m03": 4}}}], "id": 1}]})");
    // The file leaves out the version, uses the short type name Probe, and gives the object's id
    // after the component that refers to it, so references can be resolved only once the object
    // has been read. The "transform" key picks the transform of object 1, where "ref" would pick
    // the object itself.
    Scene* s = SceneManager::LoadSceneFromFile(path, LoadSceneMode::Additive);
    ASSERT_NE(s, nullptr);
    // The text gives no scene name, so it comes from the file name with ".scene.json" taken off.
    EXPECT_EQ(s->Name(), "Hand");
    SceneObject* a = s->RootObjects()[0];
    EXPECT_EQ(a->GetTransform()->LocalPosition().x, 1.0f);
    EXPECT_EQ(a->GetTransform()->LocalPosition().z, 3.0f);
    auto* p = a->GetComponent<Probe>();
    EXPECT_FALSE(p->Enabled());
    EXPECT_EQ(p->speed, 2.0f);
    EXPECT_TRUE(std::isinf(p->precise) && p->precise < 0);
    // The file gives the mood as the number 5, which is the value of Happy.
    EXPECT_EQ(p->mood, Mood::Happy);
    EXPECT_EQ(p->anchor.Get(), a->GetTransform());
    EXPECT_EQ(p->matrix.m[0][3], 4.0f);
}

TEST_F(SceneFiles_, TemplatesReferringToThemselvesPointAtTheirCopies) {
    assets.Write("Resources/Spawner.template.json", R"({"format": "template", "root": {"name": "Spawner",
      "components": [{"type": "DataLayerTest::Probe", "fields": {"other": {"template": "Spawner"},
                                                                 "peer": {"template": "Spawner"}}}]}})");
    // The template names itself while it is still being loaded. That has to resolve to the object
    // under construction and not be refused as a cycle, unlike two templates that need each other.
    SceneObject* t = Resources::LoadTemplate("Spawner");
    ASSERT_NE(t, nullptr);
    auto* p = t->GetComponent<Probe>();
    EXPECT_EQ(p->other.Get(), t);
    // The same template reference gives the root object for `other` and the Probe on that root for
    // `peer`, depending on the type of the field.
    EXPECT_EQ(p->peer.Get(), p);
    SceneObject* copy = Instantiate(t);
    ASSERT_NE(copy, nullptr);
    // Instantiating redirects references that point inside the template to the matching parts of
    // the copy. Left alone, they would still lead to the template.
    EXPECT_EQ(copy->GetComponent<Probe>()->other.Get(), copy);
    EXPECT_EQ(copy->GetComponent<Probe>()->peer.Get(), copy->GetComponent<Probe>());
}

TEST_F(SceneFiles_, TemplateCyclesAndBrokenTemplatesFailTheLoad) {
    assets.Write("Resources/A.template.json",
                 R"({"format": "template", "root": {"name": "A", "components": [{"type": "DataLayerTest::Probe",
                     "fields": {"prefab": {"template": "B"}}}]}})");
    assets.Write("Resources/B.template.json",
                 R"({"format": "template", "root": {"name": "B", "components": [{"type": "DataLayerTest::Probe",
                     "fields": {"prefab": {"template": "A"}}}]}})");
    assets.Write("Resources/Broken.template.json", R"({"format": "template", "root": {"name": "X", )");
    {
        LogCapture cap;
        EXPECT_EQ(Resources::LoadTemplate("A"), nullptr);
        // The message lists the whole chain in load order, ending with the name that closes it.
        EXPECT_TRUE(cap.Has(LogLevel::Error, "cycle: A -> B -> A"));
    }
    const std::string path = assets.Write("Scenes/UsesBroken.scene.json", GoodScene(R"("prefab": {"template": "Broken"})"));
    LogCapture cap;
    EXPECT_EQ(SceneManager::LoadSceneFromFile(path, LoadSceneMode::Additive), nullptr);
    // The error has to name both ends: the template file that could not be read and the scene
    // field that asked for it.
    EXPECT_TRUE(cap.Has(LogLevel::Error, "Broken.template.json"));
    EXPECT_TRUE(cap.Has(LogLevel::Error, "field \"prefab\""));
}

TEST_F(SceneFiles_, TemplatesNeverRunTheirComponents) {
    SceneObject* coin = Resources::LoadTemplate("Coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_TRUE(coin->ActiveSelf());
    // The template keeps its own active flag as written but counts as inactive in the hierarchy,
    // which is what holds back its components.
    EXPECT_FALSE(coin->ActiveInHierarchy());
    EXPECT_TRUE(Resources::IsTemplate(coin));
    // A few frames give hooks that are put off until a later update the chance to show up in the
    // trace.
    RT().StepFrames(3, 0.02);
    EXPECT_TRUE(Tracer::Trace().empty());
    EXPECT_EQ(Resources::LoadTemplate("Coin"), coin);  // loaded once
    EXPECT_EQ(Resources::NameOf(coin), "Coin");
}

TEST_F(SceneFiles_, ResourcesByName) {
    assets.Write("Resources/BuildInfo.txt", "bundleVersion=1.2\n");
    assets.Write("Resources/loc/localisation.json", R"({"a": 1})");
    assets.Write("Resources/Settings.asset.json", R"({"format": "asset", "type": "DataLayerTest::Settings",
      "fields": {"lives": 5, "speeds": [1.5, 2], "coin": {"template": "Coin"}}})");

    ASSERT_NE(Resources::LoadText("BuildInfo"), nullptr);
    EXPECT_EQ(Resources::LoadText("BuildInfo")->Text(), "bundleVersion=1.2\n");
    ASSERT_NE(Resources::LoadText("loc/localisation"), nullptr);
    EXPECT_EQ(Resources::LoadText("loc/localisation")->Text(), R"({"a": 1})");

    Settings* s = Resources::LoadDataAsset<Settings>();  // by its type's name
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->lives, 5);
    // The file has no title, so the default of the type stays.
    EXPECT_EQ(s->title, "untitled");
    EXPECT_EQ(s->speeds, (std::vector<float>{1.5f, 2.0f}));
    EXPECT_EQ(s->coin.Get(), Resources::LoadTemplate("Coin"));
    // The lookup by type and the lookup by name must give the same object, so an asset is not
    // loaded twice under two routes.
    EXPECT_EQ(Resources::LoadDataAsset<Settings>("Settings"), s);

    // Unknown names give none; names that leave the folder are refused.
    LogCapture cap;
    EXPECT_EQ(Resources::LoadText("Missing"), nullptr);
    EXPECT_EQ(Resources::LoadTemplate("Missing"), nullptr);
    EXPECT_EQ(Resources::LoadDataAsset("Missing"), nullptr);
    // A missing resource is an ordinary answer and logs no error, so the 4 counted below come from
    // the refused names alone.
    EXPECT_EQ(cap.Count(LogLevel::Error), 0u);
    // The third name would lead back into the folder if it were resolved, yet it is refused as
    // well, and so is the empty name.
    for (const char* bad : {"../Resources/BuildInfo", "/etc/passwd", "loc/../BuildInfo", ""}) {
        EXPECT_EQ(Resources::LoadText(bad), nullptr) << bad;
    }
    EXPECT_EQ(cap.Count(LogLevel::Error), 4u);
}

TEST_F(SceneFiles_, DataAssetsMadeInCodeRoundTrip) {
    Settings* made = Resources::CreateDataAsset<Settings>();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->lives, 3);
    made->lives = 9;
    made->title = "nine";
    made->coin = Resources::LoadTemplate("Coin");
    ASSERT_TRUE(SceneFiles::WriteDataAsset(*made, assets.PathOf("Resources/Nine.asset.json")));
    Settings* loaded = Resources::LoadDataAsset<Settings>("Nine");
    ASSERT_NE(loaded, nullptr);
    // Loading builds a new object from the file, so the values checked below come from what was
    // written and not from the object made in code. Only the template is shared between the two.
    EXPECT_NE(loaded, made);
    EXPECT_EQ(loaded->lives, 9);
    EXPECT_EQ(loaded->title, "nine");
    EXPECT_EQ(loaded->coin.Get(), made->coin.Get());

    // A data asset cannot refer to scene objects by id.
    assets.Write("Resources/Bad.asset.json",
                 R"({"format": "asset", "type": "DataLayerTest::Settings", "fields": {"coin": {"ref": 1}}})");
    LogCapture cap;
    EXPECT_EQ(Resources::LoadDataAsset("Bad"), nullptr);
    // There is no object path in an asset, so the message places the field by the asset's type
    // instead.
    EXPECT_TRUE(cap.Has(LogLevel::Error, "asset DataLayerTest::Settings, field \"coin\""));
}

}  // namespace
