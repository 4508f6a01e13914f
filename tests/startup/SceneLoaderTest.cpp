/*
 * Drives a SceneLoader component through its routes: delayed, blocking, additive, forced and from
 * a bundle. Each attempt hands over a completion that receives true or false, and the fixture
 * records these in order, so a test can see which attempt ended when. The static list of loaded
 * names is checked beside the scenes themselves, because later attempts consult it. The remaining
 * tests cover attempts replaced by newer ones and a loader used as a start-up job.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneLoaderTestAssets.h"
#include "core/data/FileHelper.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/assets/SceneManager.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "services/DownloadRequest.h"
#include "startup/InitialisationFacade.h"
#include "startup/InitialisationProxy.h"
#include "startup/SceneLoader.h"
#include "support/TestRuntime.h"

using Platform::SceneManager;
using Platform::SceneObject;
using SceneLoaderTesting::TestAssets;
using Testing::RT;
using Names = std::vector<std::string>;

namespace {

constexpr double kFrame = 1.0 / 60.0;

class SceneLoading : public testing::Test {
protected:
    SceneLoading() { SceneManager::LoadScene("Front"); }
    // The loader sits on its own object and can be reused: tests change `levelName` and the flags
    // between attempts.
    SceneLoader* Loader(const std::string& level, bool async = true) {
        auto* l = SceneObject::Create("Loader")->AddComponent<SceneLoader>();
        l->levelName = level;
        l->loadAsync = async;
        return l;
    }
    std::string Active() const { return RT().ActiveScene() ? RT().ActiveScene()->Name() : std::string(); }

    TestAssets assets;
    std::vector<bool> results;
    // True means the scene is in, false that the attempt failed or was replaced.
    SceneLoader::LoadComplete Record() {
        return [this](bool ok) { results.push_back(ok); };
    }
};

TEST_F(SceneLoading, AsynchronousLoadWaitsExactly112FrameEnds) {
    SceneLoader* l = Loader("A");
    EXPECT_TRUE(SceneLoader::_sLoadedSceneNames().empty());
    EXPECT_TRUE(l->AttemptLoadLevel(Record()));
    RT().StepFrames(SceneLoader::DELAY_FRAMES - 1, kFrame);
    // One frame short of the delay nothing has been started, so there is no load operation yet.
    EXPECT_EQ(l->levelLoader, nullptr);
    EXPECT_FALSE(l->isLoading());
    EXPECT_EQ(l->_delayFrames, 0);
    RT().Step(kFrame);
    // The next frame end starts the load, but Front stays active until the load finishes some
    // frames later.
    ASSERT_NE(l->levelLoader, nullptr);
    EXPECT_EQ(Active(), "Front");
    for (int i = 0; i < 10 && results.empty(); ++i) RT().Step(kFrame);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(Active(), "A");
    // The operation is cleared on completion, so a non-null value marks a load in progress.
    EXPECT_EQ(l->levelLoader, nullptr);
    EXPECT_EQ(SceneLoader::_sLoadedSceneNames(), Names{"A"});
    EXPECT_TRUE(SceneLoader::IsSceneLoadedLast("A"));
    // The loader's object is kept across the change; the old scene's object is gone.
    EXPECT_TRUE(Platform::IsAlive(l));
    EXPECT_EQ(RT().FindObjectByName("Front-root"), nullptr);
}

TEST_F(SceneLoading, BlockingLoadStartsAtOnce) {
    SceneLoader* l = Loader("B", false);
    EXPECT_TRUE(l->AttemptLoadLevel(Record()));
    // The completion ran inside the call: no frame has been stepped since.
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(Active(), "B");
    // Already loaded: no load, the completion still runs, with true.
    EXPECT_FALSE(l->AttemptLoadLevel(Record()));
    EXPECT_EQ(results, (std::vector<bool>{true, true}));
    // A scene the build does not hold completes with false and is not recorded.
    l->levelName = "Nowhere";
    // The return value says only that an attempt was started. Whether it succeeded is told by the
    // completion alone.
    EXPECT_TRUE(l->AttemptLoadLevel(Record()));
    EXPECT_EQ(results, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(SceneLoader::_pLastLoadedSceneName(), "B");
}

TEST_F(SceneLoading, TheLoadedListFollowsAdditiveAndSingleLoads) {
    SceneLoader* l = Loader("A", false);
    l->loadAdditively = true;
    l->AttemptLoadLevel(nullptr);
    l->levelName = "B";
    l->AttemptLoadLevel(nullptr);
    // Additive loads append their names in the order they were loaded.
    EXPECT_EQ(SceneLoader::_sLoadedSceneNames(), (Names{"A", "B"}));
    l->levelName = "A";
    EXPECT_FALSE(l->AttemptLoadLevel(nullptr));
    l->forceLoadIfAlreadyLoaded = true;
    EXPECT_TRUE(l->AttemptLoadLevel(nullptr));
    // Forcing A in again moves its name to the end instead of listing it twice, so {A, B} becomes
    // {B, A}.
    EXPECT_EQ(SceneLoader::_sLoadedSceneNames(), (Names{"B", "A"}));
    EXPECT_TRUE(SceneLoader::IsSceneLoaded("B"));
    EXPECT_FALSE(SceneLoader::IsSceneLoadedLast("B"));
    l->loadAdditively = false;
    l->levelName = "C";
    l->AttemptLoadLevel(nullptr);
    // A load that is not additive replaces the scenes, and the list with them.
    EXPECT_EQ(SceneLoader::_sLoadedSceneNames(), Names{"C"});
    EXPECT_EQ(SceneLoader::_pLastLoadedSceneName(), "C");
}

TEST_F(SceneLoading, ANewerAttemptSupersedesTheOlderOne) {
    SceneLoader* l = Loader("A");
    l->AttemptLoadLevel(Record());
    // Stops part of the way through the first delay, so A's load has not begun when B is asked
    // for.
    RT().StepFrames(50, kFrame);
    l->levelName = "B";
    std::string activeAtCompletion;
    EXPECT_TRUE(l->AttemptLoadLevel([&](bool ok) {
        results.push_back(ok);
        activeAtCompletion = Active();
    }));
    // The replaced caller is told false during the newer AttemptLoadLevel call itself.
    EXPECT_EQ(results, std::vector<bool>{false});
    // The older routine does not shorten the newer delay, and never loads its scene.
    RT().StepFrames(SceneLoader::DELAY_FRAMES - 1, kFrame);
    // By now 50 + 111 = 161 frames have passed since the first attempt, so its own delay of 112
    // would long be over.
    EXPECT_EQ(l->levelLoader, nullptr);
    for (int i = 0; i < 12; ++i) RT().Step(kFrame);
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    EXPECT_EQ(activeAtCompletion, "B");
    EXPECT_EQ(SceneLoader::_sLoadedSceneNames(), Names{"B"});
}

TEST_F(SceneLoading, ASupersededLoadAlreadyBegunFinishesButDoesNotComplete) {
    SceneLoader* l = Loader("A");
    l->loadAdditively = true;
    l->AttemptLoadLevel(Record());
    // Exactly the full delay, so that A's load is under way and can no longer be withdrawn.
    RT().StepFrames(SceneLoader::DELAY_FRAMES, kFrame);
    ASSERT_TRUE(l->isLoading());
    l->levelName = "B";
    std::string activeAtCompletion;
    l->AttemptLoadLevel([&](bool ok) {
        results.push_back(ok);
        // Looks for B among the loaded scenes and not for the active one, because this load is
        // additive.
        activeAtCompletion = RT().FindScene("B") ? "B" : "";
    });
    // A's caller hears false at once, even though A itself still arrives below.
    EXPECT_EQ(results, std::vector<bool>{false});
    for (int i = 0; i < 10; ++i) RT().Step(kFrame);
    // A went in and was recorded; B's caller has not heard anything yet.
    EXPECT_NE(RT().FindScene("A"), nullptr);
    EXPECT_EQ(SceneLoader::_sLoadedSceneNames(), Names{"A"});
    EXPECT_EQ(results, std::vector<bool>{false});
    // B gets its full delay plus a few frames for the load itself.
    for (int i = 0; i < SceneLoader::DELAY_FRAMES + 10; ++i) RT().Step(kFrame);
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    EXPECT_EQ(activeAtCompletion, "B");
    EXPECT_EQ(SceneLoader::_sLoadedSceneNames(), (Names{"A", "B"}));
}

TEST_F(SceneLoading, AStartupLoaderFinishesWhenItsLoadCompletes) {
    SceneObject* root = SceneObject::Create("Facade");
    // Nothing may start before the loader, its settings and the proxy are connected, so both
    // objects stay inactive until the end of the set-up.
    root->SetActive(false);
    auto* facade = root->AddComponent<InitialisationFacade>();
    SceneObject* o = SceneObject::Create("Scene loader");
    o->GetTransform()->SetParent(root->GetTransform());
    o->SetActive(false);
    auto* loader = o->AddComponent<SceneLoader>();
    loader->levelName = "A";
    loader->loadAdditively = true;
    // The loader is a child of the facade's object here, so it is not to be kept across scenes by
    // itself.
    loader->_dontDestroyOnLoad = false;
    auto* proxy = o->AddComponent<InitialisationProxy>();
    proxy->_targetScript.Reset(loader);
    o->SetActive(true);
    root->SetActive(true);

    RT().Step(kFrame);
    EXPECT_EQ(loader->_pInitialisationState(), InitialisationState::INITIALISING);
    // Starts at 1 for the step already taken above. The limit of 300 ends the loop if the facade
    // never finishes.
    int frames = 1;
    while (!facade->_pHasFinished() && frames < 300) {
        RT().Step(kFrame);
        ++frames;
    }
    EXPECT_TRUE(facade->_pHasFinished());
    // Proves that the facade waited for the load: finishing sooner than the delay would mean that
    // it ignored the loader.
    EXPECT_GT(frames, SceneLoader::DELAY_FRAMES);
    EXPECT_EQ(loader->_pInitialisationState(), InitialisationState::FINISHED);
    EXPECT_NE(RT().FindScene("A"), nullptr);

    // Nothing to load: finishes at once.
    loader->assetbundle = true;
    // No bundle file exists for this name, so no attempt starts. The job has to finish all the
    // same, or start-up would wait for it without end.
    loader->levelName = "NoBundle";
    loader->OnStartInitialising();
    EXPECT_EQ(loader->_pInitialisationState(), InitialisationState::FINISHED);
}

// The bundle route: a bundle file must exist at the loader's path for an attempt to start,
// and the local-only request then looks for its copy under the cache name.
class BundleRoute : public SceneLoading {
protected:
    SceneLoader* BundleLoader() {
        SceneLoader* l = Loader("Yard");
        l->assetbundle = true;
        const std::string dir = Platform::Paths::PersistentDataPath() + "/Android";
        // The bundle path lies in this folder, so it has to exist before the file is written.
        Platform::Files::CreateDirectory(dir);
        Platform::Files::WriteAllText(l->PersistentBundlePath(), bundle);
        return l;
    }
    // A bundle is JSON text here, holding the single scene Yard that BundleLoader asks for.
    const std::string bundle = R"({"format":"bundle","version":1,"scenes":[)" + SceneLoaderTesting::SceneText("Yard") + "]}";
};

TEST_F(BundleRoute, ABundleUnderTheCacheNameLoadsThroughTheLoader) {
    SceneLoader* l = BundleLoader();
    DownloadRequest_LocalOnly probe;
    // Giving the probe the address of the loader's own file makes it work out the cache path, so
    // the test need not know how that name is formed.
    probe.requestUrl(FileHelper::AddLocalFileUrlScheme(l->PersistentBundlePath()));
    ASSERT_TRUE(Platform::Files::WriteAllText(probe.localFilePath, bundle));

    EXPECT_TRUE(l->AttemptLoadLevel(Record()));
    // Allows the full delay plus 60 frames for the request and the load.
    for (int i = 0; i < SceneLoader::DELAY_FRAMES + 60 && results.empty(); ++i) RT().Step(kFrame);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(Active(), "Yard");
    EXPECT_NE(RT().FindObjectByName("Yard-root"), nullptr);
    EXPECT_EQ(SceneLoader::_sLoadedSceneNames(), Names{"Yard"});
}

TEST_F(BundleRoute, ABundleOnlyAtTheLoadersPathGivesFalse) {
    SceneLoader* l = BundleLoader();
    // The file at the loader's path is enough for an attempt to start, but the request finds no
    // copy under the cache name and does not fall back to that file.
    EXPECT_TRUE(l->AttemptLoadLevel(Record()));
    // Forty frames are fewer than the delay, so the failure has to be reported without waiting the
    // delay out.
    for (int i = 0; i < 40 && results.empty(); ++i) RT().Step(kFrame);
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(Active(), "Front");

    // With no file at either path no attempt starts, and the completion waits for the next.
    Platform::Files::DeleteFile(l->PersistentBundlePath());
    EXPECT_FALSE(l->AttemptLoadLevel(Record()));
    // The refused attempt adds no result, but its completion is kept.
    EXPECT_EQ(results, std::vector<bool>{false});
    // This call brings no completion of its own, so the second false belongs to the one left
    // waiting by the refused attempt.
    l->AttemptLoadLevel(nullptr);
    EXPECT_EQ(results, (std::vector<bool>{false, false}));
}

}  // namespace
