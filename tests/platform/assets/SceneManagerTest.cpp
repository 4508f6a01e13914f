/*
 * Drives SceneManager against scene files in a throwaway assets folder: the build list, single and
 * additive loads, asynchronous loads stepped frame by frame, and bundles read from text. The
 * fixture writes a scene list and its three scenes before a test runs, and the tests then judge a
 * load by the runtime's scenes and objects, the captured log and the strings Tracer records. That
 * trace is static state shared between tests, so it has to be cleared before a test compares it
 * exactly. The closing test leaves the fixture aside and loads the first scene of the source
 * assets.
 */
#include <gtest/gtest.h>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/assets/AsyncOperation.h"
#include "platform/assets/SceneFiles.h"
#include "platform/assets/SceneManager.h"
#include "platform/assets/DataLayerTestTypes.h"
#include "platform/assets/TempAssets.h"
#include "platform/io/Paths.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using namespace Platform;
using namespace DataLayerTest;
using Testing::LogCapture;
using Testing::RT;

namespace {

// Joins the JSON without escaping, so the arguments must hold no quotes or backslashes. An empty
// sceneName leaves the "name" key out altogether, and the scene then takes its name from where it
// was loaded, as "Level" does from its file.
std::string SceneWith(const std::string& objectName, const std::string& label, const std::string& sceneName = "") {
    const std::string name = sceneName.empty() ? std::string() : R"("name": ")" + sceneName + R"(", )";
    return R"({"format": "scene", "version": 1, )" + name + R"("objects": [{"name": ")" + objectName +
           R"(", "components": [{"type": "DataLayerTest::Tracer", "fields": {"label": ")" + label + R"("}}]}]})";
}

class SceneLoads : public ::testing::Test {
protected:
    void SetUp() override {
        assets.Write("SceneList.json", R"({"scenes": ["Empty", "Level", "Broken"]})");
        assets.Write("Scenes/Empty.scene.json", R"({"format": "scene", "version": 1, "objects": []})");
        assets.Write("Scenes/Level.scene.json", SceneWith("Track", "track"));
        // Cut off inside the object's name, so parsing fails, while the scene still holds index 2
        // in the list.
        assets.Write("Scenes/Broken.scene.json", R"({"format": "scene", "objects": [{"name": )");
        // The trace outlives a test; entries left by an earlier one would break the exact
        // comparisons below.
        Tracer::Trace().clear();
    }
    Testing::TempAssets assets;
};

TEST_F(SceneLoads, TheBuildListGivesNamesAndIndices) {
    EXPECT_EQ(SceneManager::BuildSceneNames(), (std::vector<std::string>{"Empty", "Level", "Broken"}));
    EXPECT_EQ(SceneManager::SceneCountInBuild(), 3);
    EXPECT_EQ(SceneManager::SceneNameByBuildIndex(1), "Level");
    // Index 3 is one past the end and gives an empty string, while an unknown name gives -1.
    EXPECT_EQ(SceneManager::SceneNameByBuildIndex(3), "");
    EXPECT_EQ(SceneManager::BuildIndexOf("Broken"), 2);
    EXPECT_EQ(SceneManager::BuildIndexOf("Nope"), -1);
}

TEST_F(SceneLoads, SingleLoadsReplaceEverythingButKeptObjects) {
    // A Ref turns false once its object is destroyed, so it can be tested after the load.
    Ref<SceneObject> doomed = SceneObject::Create("Doomed");
    SceneObject* kept = SceneObject::Create("Kept");
    RT().KeepAcrossScenes(kept);
    // A second loaded scene, not the active one, shows that a single load clears more than the
    // scene it replaces as active.
    Scene* extra = RT().CreateScene("Extra");
    Ref<SceneObject> alsoDoomed = SceneObject::Create("AlsoDoomed", extra);

    std::vector<std::string> changes;
    RT().ActiveSceneChanged().Add([&](Scene*, Scene* now) { changes.push_back(now->Name()); });

    Scene* level = SceneManager::LoadScene("Level");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->BuildIndex(), 1);
    EXPECT_EQ(RT().ActiveScene(), level);
    EXPECT_EQ(changes, (std::vector<std::string>{"Level"}));
    EXPECT_FALSE(doomed);
    EXPECT_FALSE(alsoDoomed);
    EXPECT_TRUE(kept->IsAlive());
    ASSERT_EQ(level->RootCount(), 1);
    EXPECT_EQ(level->RootObjects()[0]->Name(), "Track");
    // Exactly two entries: the component is created and enabled during the load itself, and no
    // frame has run yet.
    EXPECT_EQ(Tracer::Trace(), (std::vector<std::string>{"track:create", "track:enable"}));
    EXPECT_EQ(RT().LoadedScenes().size(), 2u);  // the level and the kept scene

    Scene* empty = SceneManager::LoadScene(0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->Name(), "Empty");
    // The pointer is read after its scene was replaced, so the test relies on a Scene object
    // staying readable once unloaded.
    EXPECT_FALSE(level->IsLoaded());
    EXPECT_TRUE(kept->IsAlive());
}

TEST_F(SceneLoads, AdditiveLoadsJoinTheLoadedScenes) {
    Scene* first = RT().ActiveScene();
    SceneObject* stays = SceneObject::Create("Stays");
    Scene* level = SceneManager::LoadScene("Level", LoadSceneMode::Additive);
    ASSERT_NE(level, nullptr);
    // Unlike a single load, an additive one leaves the active scene as it was.
    EXPECT_EQ(RT().ActiveScene(), first);
    EXPECT_TRUE(stays->IsAlive());
    EXPECT_EQ(RT().FindScene("Level"), level);

    EXPECT_TRUE(SceneManager::UnloadScene("Level"));
    EXPECT_FALSE(level->IsLoaded());
    EXPECT_TRUE(stays->IsAlive());
    EXPECT_EQ(RT().FindObjectByName("Track"), nullptr);
}

TEST_F(SceneLoads, UnknownOrBrokenScenesChangeNothing) {
    SceneObject* stays = SceneObject::Create("Stays");
    LogCapture cap;
    EXPECT_EQ(SceneManager::LoadScene("Nope"), nullptr);
    EXPECT_TRUE(cap.Has(LogLevel::Error, "Scene \"Nope\" is neither in the build's scene list"));
    EXPECT_EQ(SceneManager::LoadScene(7), nullptr);
    EXPECT_TRUE(cap.Has(LogLevel::Error, "Build index 7"));
    // The default mode is the replacing one, so the surviving object below shows that the text is
    // parsed before anything is torn down.
    EXPECT_EQ(SceneManager::LoadScene("Broken"), nullptr);
    EXPECT_TRUE(cap.Has(LogLevel::Error, "Broken.scene.json\": not valid JSON"));
    EXPECT_TRUE(stays->IsAlive());
    EXPECT_EQ(RT().LoadedScenes().size(), 2u);
}

TEST_F(SceneLoads, AsynchronousLoadsGoLiveAtAFrameBoundary) {
    Ref<SceneObject> doomed = SceneObject::Create("Doomed");
    auto op = SceneManager::LoadSceneAsync("Level");
    ASSERT_NE(op, nullptr);
    // Must come before the first step: with activation allowed, the scene could go live as soon as
    // it has been read.
    op->SetAllowSceneActivation(false);
    int completions = 0;
    op->OnCompleted([&](AsyncOperation& done) {
        ++completions;
        EXPECT_TRUE(done.Succeeded());
    });
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(op->Progress(), 0.0f);

    RT().Step(0.02);  // read and checked at the end of this frame
    // 0.9 means read but not activated; progress stays there until activation is allowed.
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    RT().StepFrames(3, 0.02);  // held while activation is not allowed
    EXPECT_FALSE(op->IsDone());
    // The old scene lives on through the hold, and the empty trace shows that no component of the
    // new one has been created.
    EXPECT_TRUE(doomed);
    EXPECT_TRUE(Tracer::Trace().empty());

    op->SetAllowSceneActivation(true);
    EXPECT_FALSE(op->IsDone());  // not in the middle of a frame's work
    RT().Step(0.02);
    EXPECT_TRUE(op->IsDone());
    EXPECT_TRUE(op->Succeeded());
    EXPECT_EQ(op->Progress(), 1.0f);
    // The callback runs once, despite the three held frames before it.
    EXPECT_EQ(completions, 1);
    ASSERT_NE(op->LoadedScene(), nullptr);
    EXPECT_EQ(RT().ActiveScene(), op->LoadedScene());
    EXPECT_FALSE(doomed);
    EXPECT_EQ(Tracer::Trace(), (std::vector<std::string>{"track:create", "track:enable"}));
    // The first frame hooks come with the next frame.
    RT().Step(0.02);
}

TEST_F(SceneLoads, AsynchronousLoadsCompleteInOrderAndFailuresAreResults) {
    auto broken = SceneManager::LoadSceneAsync("Broken", LoadSceneMode::Additive);
    auto level = SceneManager::LoadSceneAsync(1, LoadSceneMode::Additive);
    // An unknown name gives an operation that is already finished and failed, not a null pointer,
    // so callers can handle it like other failures. It asks for a single load, yet the three
    // scenes counted at the end show that it replaced nothing.
    auto missing = SceneManager::LoadSceneAsync("Nope");
    EXPECT_TRUE(missing->IsDone());
    EXPECT_FALSE(missing->Succeeded());

    // Starts after the "Nope" request, so the error checked below belongs to the broken scene.
    LogCapture cap;
    RT().Step(0.02);
    EXPECT_TRUE(broken->IsDone());
    EXPECT_FALSE(broken->Succeeded());
    EXPECT_NE(broken->Error().find("Broken.scene.json"), std::string::npos);
    EXPECT_TRUE(cap.Has(LogLevel::Error, "Broken.scene.json"));
    // The broken load was asked for first and takes this frame; the one behind it finishes within
    // the next two.
    EXPECT_FALSE(level->IsDone());
    RT().StepFrames(2, 0.02);
    EXPECT_TRUE(level->Succeeded());
    EXPECT_EQ(level->LoadedScene()->Name(), "Level");
    // The two scenes present from the start plus Level; the failed loads add none.
    EXPECT_EQ(RT().LoadedScenes().size(), 3u);
}

TEST_F(SceneLoads, BundlesMakeTheirScenesLoadableUntilUnloaded) {
    Scene* built = RT().CreateScene("Yard");
    SceneObject::Create("Shed", built)->AddComponent<Tracer>()->label = "shed";
    const std::string yard = SceneFiles::SceneText(*built);
    // Unloading the hand-built scene leaves its text as the one source, so a later "Yard" must
    // come out of the bundle.
    RT().UnloadScene(built);
    // A scene in a bundle has no file name to fall back on, so Hut is given its name in the text.
    const std::string bundleText = SceneFiles::BundleText({yard, SceneWith("Hut", "hut", "Hut")});
    ASSERT_FALSE(bundleText.empty());
    const std::string path = assets.Write("StreamingAssets/Android/Yard.assetbundle", bundleText);

    // A bundle of two scenes with the same name is refused.
    LogCapture cap;
    EXPECT_EQ(SceneManager::LoadBundleFromText(SceneFiles::BundleText({yard, yard}), "twice"), nullptr);
    EXPECT_TRUE(cap.Has(LogLevel::Error, "two scenes named \"Yard\""));

    SceneBundle* bundle = SceneManager::LoadBundleFromFile(path);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->SceneNames(), (std::vector<std::string>{"Yard", "Hut"}));
    // Drops what the hand-built Shed may have recorded, so the next comparison covers the load
    // alone.
    Tracer::Trace().clear();
    Scene* loaded = SceneManager::LoadScene("Yard", LoadSceneMode::Additive);
    ASSERT_NE(loaded, nullptr);
    // -1 because a bundled scene has no place in the build list.
    EXPECT_EQ(loaded->BuildIndex(), -1);
    EXPECT_EQ(Tracer::Trace(), (std::vector<std::string>{"shed:create", "shed:enable"}));

    // Unloading a bundle ends further loads by name but leaves scenes already loaded from it in
    // place.
    bundle->Unload();
    EXPECT_TRUE(loaded->IsLoaded());
    EXPECT_NE(RT().FindObjectByName("Shed"), nullptr);
    EXPECT_TRUE(SceneManager::LoadedBundles().empty());
    EXPECT_EQ(SceneManager::LoadScene("Yard", LoadSceneMode::Additive), nullptr);

    // A single scene file is a bundle of one.
    SceneBundle* one = SceneManager::LoadBundleFromText(SceneWith("Hut", "hut"), "Huts/Hut.scene.json");
    ASSERT_NE(one, nullptr);
    // The text carries no name here, so "Hut" is the given path without its folder and
    // ".scene.json".
    EXPECT_EQ(one->SceneNames(), (std::vector<std::string>{"Hut"}));
}

TEST(ShippedAssets, TheFirstSceneOfTheBuildLoads) {
    // TempAssets does not restore the earlier assets path when it goes, so the path has to be set
    // before the build list is read.
    Paths::SetAssetsPath(CARRIAGES_SOURCE_ASSETS);
    ASSERT_GE(SceneManager::SceneCountInBuild(), 1);
    LogCapture cap;
    Scene* first = SceneManager::LoadScene(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Name(), SceneManager::SceneNameByBuildIndex(0));
    // A scene that loads but logs an error on the way fails here too.
    EXPECT_EQ(cap.Count(LogLevel::Error), 0u);
}

}  // namespace
