/*
 * Checks the static calls that load, reload and clear scenes: what they return, what they log and
 * when `onComplete` runs. The fixture starts in the scene Front and counts completions, and a held
 * start-up job keeps the facade unfinished for as long as a test needs. A table covers calls that
 * return false; separate tests cover a switch-off held through a load, a call replaced by a later
 * one, a reload, and the clearing of the game's first scene.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SceneLoaderTestAssets.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/assets/SceneManager.h"
#include "platform/io/Paths.h"
#include "startup/DefaultSceneLoader.h"
#include "startup/InitialisationFacade.h"
#include "startup/InitialisationObject.h"
#include "startup/SceneLoader.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"
#include "ui/screens/ScreenFlowInit.h"

using Platform::LogLevel;
using Platform::SceneManager;
using Platform::SceneObject;
using Testing::RT;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A start-up job that finishes when told.
class HeldJob : public InitialisationObject {
public:
    bool release = false;

protected:
    void startInitialising() override { _currentState = InitialisationState::INITIALISING; }
    // Until `release` is set this repeats INITIALISING, so a facade with this job cannot finish.
    InitialisationState updateInitialisation() override {
        return release ? InitialisationState::FINISHED : _currentState;
    }
};

// Gives an empty string when no scene is active, so callers can compare names without a null
// check.
std::string Active() { return RT().ActiveScene() ? RT().ActiveScene()->Name() : std::string(); }

class DefaultLoading : public testing::Test {
protected:
    // The `assets` member is constructed before this body runs, so the test scenes are in place
    // when Front is loaded.
    DefaultLoading() { SceneManager::LoadScene("Front"); }
    // Running out of steps is not a failure in itself, so callers check the outcome afterwards.
    // The default limit of 300 steps is five simulated seconds.
    void StepUntil(const std::function<bool()>& done, int limit = 300) {
        for (int i = 0; i < limit && !done(); ++i) RT().Step(kFrame);
    }
    SceneLoaderTesting::TestAssets assets;
    int completions = 0;
    DefaultSceneLoader::OnComplete Count() {
        return [this] { ++completions; };
    }
};

// None leaves the facade out, Finished has one with no held job, and Running has one kept busy by
// a HeldJob.
enum class Facade { None, Finished, Running };

struct RefusalCase {
    const char* name;
    std::string scene;
    bool preload;  // the scene is loaded through the loader first
    bool wait;
    Facade facade;
    // Null means that the call must log no error at all.
    const char* error;
    // Counted straight after the call, while the next field is counted once the job is released
    // and three frames have run. The waiting case goes from 0 to 1.
    int completionsAtOnce;
    int completionsAfterJobs;
};

const RefusalCase kRefusals[] = {
    {"EmptyName", "", false, false, Facade::None, "[DefaultSceneLoader] LoadLevel() - sceneName is null or empty", 0, 0},
    {"UnknownName", "Nowhere", false, false, Facade::None,
     "[DefaultSceneLoader] LoadLevel() - Scene \"Nowhere\" is not in build settings", 0, 0},
    {"AlreadyLoaded", "A", true, false, Facade::Running, nullptr, 1, 1},
    {"AlreadyLoadedWaitingForStartup", "A", true, true, Facade::Running, nullptr, 0, 1},
    {"AlreadyLoadedStartupDone", "A", true, true, Facade::Finished, nullptr, 1, 1},
    {"AlreadyLoadedNoFacade", "A", true, true, Facade::None, nullptr, 1, 1},
};

class DefaultSceneLoaderRefusals : public DefaultLoading, public testing::WithParamInterface<RefusalCase> {};

// Every case returns false; only an already loaded scene runs `onComplete`.
TEST_P(DefaultSceneLoaderRefusals, ReturnFalse) {
    const RefusalCase& c = GetParam();
    if (c.preload) {
        // This load has to be complete on return, because the AlreadyLoadedNoFacade case runs no
        // frame before the call under test.
        ASSERT_TRUE(DefaultSceneLoader::LoadLevel(c.scene, false, true, false, nullptr));
    }
    HeldJob* job = nullptr;
    if (c.facade != Facade::None) {
        // Asking for the instance brings the facade into being, so the None cases must not get
        // here.
        InitialisationFacade* facade = InitialisationFacade::_pInstance();
        if (c.facade == Facade::Running) job = SceneObject::Create("Held")->AddComponent<HeldJob>();
        RT().StepFrames(2, kFrame);
        ASSERT_EQ(facade->_pHasFinished(), c.facade == Facade::Finished);
    }
    // Capturing starts after the preparation, so the error count covers only the call under test.
    Testing::LogCapture cap;
    EXPECT_FALSE(DefaultSceneLoader::LoadLevel(c.scene, true, false, false, Count(), c.wait));
    if (c.error) {
        EXPECT_TRUE(cap.HasExact(LogLevel::Error, c.error));
    } else {
        EXPECT_EQ(cap.Count(LogLevel::Error), 0u);
    }
    EXPECT_EQ(completions, c.completionsAtOnce);
    if (job) job->release = true;
    // Run for every case, so that a completion which already ran would show up if it ran twice.
    RT().StepFrames(3, kFrame);
    EXPECT_EQ(completions, c.completionsAfterJobs);
}

// The case names become part of the test names, so they have to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, DefaultSceneLoaderRefusals, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(DefaultLoading, SwitchOffStandsDuringTheLoadAndWaitsForTheNewScenesJobs) {
    EXPECT_TRUE(DefaultSceneLoader::LoadLevel("A", true, false, false, Count(), true, true));
    EXPECT_TRUE(ScreenFlowInit::_pIsDisableAll());
    StepUntil([] { return Active() == "A"; });
    ASSERT_EQ(Active(), "A");
    // The new scene brings a start-up job; completion waits for it, and the switch-off with it.
    auto* job = SceneObject::Create("Held")->AddComponent<HeldJob>();
    // Scene A is active already, yet five frames pass without a completion because the job is
    // still held.
    RT().StepFrames(5, kFrame);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(ScreenFlowInit::_pIsDisableAll());
    job->release = true;
    RT().StepFrames(3, kFrame);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(ScreenFlowInit::_pIsDisableAll());
    EXPECT_EQ(SceneLoader::_sLoadedSceneNames(), std::vector<std::string>{"A"});
    ASSERT_NE(DefaultSceneLoader::_pInstance(), nullptr);
    EXPECT_EQ(DefaultSceneLoader::_pInstance()->GetSceneObject()->Name(), "DefaultSceneLoader");
    // The loader's own object has to outlive the scene change, or loading A would remove it before
    // it could complete.
    EXPECT_TRUE(DefaultSceneLoader::_pInstance()->GetSceneObject()->IsKeptAcrossScenes());
}

TEST_F(DefaultLoading, ASupersededCallHearsAtOnceAndKeepsTheNewerSwitchOff) {
    int first = 0;
    std::string activeAtSecond;
    DefaultSceneLoader::LoadLevel("A", true, false, false, [&] { ++first; }, false, true);
    // Twenty frames fall well short of the loader's delay, so the first call is still waiting when
    // the second replaces it.
    RT().StepFrames(20, kFrame);
    DefaultSceneLoader::LoadLevel("B", true, false, false, [&] { activeAtSecond = Active(); }, false, true);
    // The first caller is told inside the second LoadLevel call, with no frame in between, while
    // the second caller is still waiting.
    EXPECT_EQ(first, 1);
    EXPECT_TRUE(activeAtSecond.empty());
    // The first call's withdrawal must not lift the second call's switch-off.
    EXPECT_TRUE(ScreenFlowInit::_pIsDisableAll());
    // The recorded name doubles as the done flag, since it stays empty until the second completion
    // runs.
    StepUntil([&] { return !activeAtSecond.empty(); });
    EXPECT_EQ(activeAtSecond, "B");
    EXPECT_FALSE(ScreenFlowInit::_pIsDisableAll());
    EXPECT_EQ(first, 1);
}

TEST_F(DefaultLoading, ReloadNeedsAScene) {
    Testing::LogCapture cap;
    // Front was not loaded through the loader, so there is no name to reload and the empty name is
    // refused with LoadLevel's own message.
    EXPECT_FALSE(DefaultSceneLoader::ReloadLevel(Count()));
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[DefaultSceneLoader] LoadLevel() - sceneName is null or empty"));
    ASSERT_TRUE(DefaultSceneLoader::LoadLevel("B", false, false, false, nullptr));
    // Marker is not part of B's file, so its absence afterwards proves that B was built anew.
    Platform::SceneObject::Create("Marker");
    EXPECT_TRUE(DefaultSceneLoader::ReloadLevel(Count()));
    StepUntil([&] { return completions == 1; });
    // One completion, not two: the refused reload above never runs its callback.
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Active(), "B");
    EXPECT_EQ(RT().FindObjectByName("Marker"), nullptr);
    EXPECT_TRUE(DefaultSceneLoader::IsInBuildSettings("Empty"));
    EXPECT_FALSE(DefaultSceneLoader::IsInBuildSettings("Nowhere"));
}

// The game's own first scene, cleared the way the game clears it.
TEST(DefaultSceneLoaderInTheGame, ClearSceneEmptiesTheFirstSceneAfter112FrameEnds) {
    Platform::Paths::SetAssetsPath(CARRIAGES_SOURCE_ASSETS);
    Platform::Scene* first = SceneManager::LoadScene(0);
    ASSERT_NE(first, nullptr);
    const std::string firstName = first->Name();
    // If the first scene were already called Empty, the checks below would pass without any
    // clearing.
    ASSERT_NE(firstName, "Empty");
    int done = 0;
    EXPECT_TRUE(DefaultSceneLoader::ClearScene(true, [&] { ++done; }));
    // One frame short of the delay, when no load may have begun and the old scene must still be
    // active.
    RT().StepFrames(SceneLoader::DELAY_FRAMES - 1, kFrame);
    EXPECT_EQ(DefaultSceneLoader::_pInstance()->levelLoader, nullptr);
    EXPECT_EQ(Active(), firstName);
    for (int i = 0; i < 30 && done == 0; ++i) RT().Step(kFrame);
    EXPECT_EQ(done, 1);
    ASSERT_NE(RT().ActiveScene(), nullptr);
    EXPECT_EQ(RT().ActiveScene()->Name(), "Empty");
    EXPECT_EQ(RT().ActiveScene()->RootCount(), 0);
    // Besides the empty scene only kept scenes may remain, and each of their root objects has to
    // be a kept one.
    for (Platform::Scene* s : RT().LoadedScenes()) {
        if (s == RT().ActiveScene()) continue;
        EXPECT_TRUE(s->IsKeptScene()) << s->Name();
        for (SceneObject* o : s->RootObjects()) EXPECT_TRUE(o->IsKeptAcrossScenes()) << o->Name();
    }
    EXPECT_TRUE(RT().KeptScene() != nullptr);
    EXPECT_NE(RT().FindObjectByName("DefaultSceneLoader"), nullptr);
    // Longer than another full delay, so a second load or a repeated completion would have time to
    // show.
    RT().StepFrames(200, kFrame);
    EXPECT_EQ(done, 1);
}

}  // namespace
