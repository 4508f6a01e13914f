/*
 * Checks how a device is scored from its processor count and two memory sizes, and what the
 * start-up job then does with the score. The scores are tested on the analyser and again through
 * the facade, which cuts the overall score to a whole number and compares it with a threshold to
 * decide on low fidelity. Further tests cover the quality level, vertical sync, frame rate and
 * camera far clip that follow from that decision. The last test runs the job in the real start-up
 * queue, where a dependent job must see the answer after scoring. System values and quality
 * settings are shared state, so each test sets those it relies on before the job starts.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "device/DeviceAnalyser.h"
#include "device/FidelityFacade.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/device/Device.h"
#include "platform/graphics/Camera.h"
#include "startup/InitialisationFacade.h"
#include "startup/InitialisationObject.h"
#include "startup/InitialisationProxy.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using Platform::LogLevel;
using Platform::QualitySettings;
using Platform::SceneObject;
using Testing::RT;

namespace {

constexpr double kFrame = 1.0 / 60.0;
// The expected scores are written to two decimals, so 1365.33 stands for 1365.333; the tolerance
// covers that difference.
constexpr float kTolerance = 0.01f;

// Sets just the three values the scores are made from and leaves the rest of the override as it
// was.
void SetDevice(int processors, int systemMb, int graphicsMb) {
    auto& device = Platform::SystemInfo::Override();
    device.processorCount = processors;
    device.systemMemorySize = systemMb;
    device.graphicsMemorySize = graphicsMb;
}

// A facade ready to run, its start-up job not yet begun.
FidelityFacade* MakeFacade() { return SceneObject::Create("Fidelity")->AddComponent<FidelityFacade>(); }

// Scores.

struct Device {
    const char* name;
    int processors, systemMb, graphicsMb;
    float processor, ram, graphicsRam, overall;
    int deviceScore;
    bool low;  // with the default threshold
};
// GoogleTest finds this by argument lookup and prints the name in failure messages; otherwise it
// would dump the bytes of the struct.
void PrintTo(const Device& d, std::ostream* os) { *os << d.name; }

// Between rows of the benchmark table a score stays at the lower row: 6 processors score 500 like
// 4, and 1999 MB scores 250 like 500 MB. Outside the table it grows in proportion to the nearest
// end row. Below, 400 MB gives 400 / 500 * 250 = 200; above, 4096 MB gives 4096 / 3000 * 1000 =
// 1365.33. The overall score is the mean of the three, and the device score is that mean cut, not
// rounded: 2666.67 becomes 2666.
const Device kDevices[] = {
    {"MidRowsSteps", 4, 2500, 768, 500, 500, 500, 500, 500, true},
    {"AboveTheTable", 8, 4096, 2048, 1000, 1365.33f, 2000, 1455.11f, 1455, false},
    {"BelowTheTable", 1, 400, 64, 125, 200, 125, 150, 150, true},
    {"FirstRowExactly", 2, 500, 128, 250, 250, 250, 250, 250, true},
    {"StaircaseBetweenRows", 6, 3000, 1024, 500, 1000, 1000, 833.33f, 833, false},
    {"FarAboveTheTable", 16, 6000, 4096, 2000, 2000, 4000, 2666.67f, 2666, false},
    {"JustBelowASecondRow", 3, 1999, 511, 250, 250, 250, 250, 250, true},
};

class Scores : public testing::TestWithParam<Device> {};

TEST_P(Scores, FromTheBenchmarkTable) {
    const Device& d = GetParam();
    SetDevice(d.processors, d.systemMb, d.graphicsMb);
    DeviceAnalyser analyser;
    analyser.CalculateScores();
    EXPECT_NEAR(analyser._pProcessorScore(), d.processor, kTolerance);
    EXPECT_NEAR(analyser._pRAMScore(), d.ram, kTolerance);
    EXPECT_NEAR(analyser._pGraphicsRAMScore(), d.graphicsRam, kTolerance);
    EXPECT_NEAR(analyser._pOverallScore(), d.overall, kTolerance);

    FidelityFacade* facade = MakeFacade();
    // The job runs to its end inside this call, so the score can be read straight afterwards
    // without stepping frames.
    facade->OnStartInitialising();
    EXPECT_EQ(facade->_pDeviceScore(), d.deviceScore);
    EXPECT_EQ(facade->_pIsLowFidelity(), d.low);
}

// The case names become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(DeviceAnalyser, Scores, testing::ValuesIn(kDevices),
                         [](const testing::TestParamInfo<Device>& info) { return std::string(info.param.name); });

TEST(FidelityFacade, LowBelowTheThresholdOrWhenForced) {
    SetDevice(6, 3000, 1024);  // 833
    FidelityFacade* facade = MakeFacade();
    // Before the job has run the score is -1 and the facade answers low, so early readers get the
    // cautious answer.
    EXPECT_EQ(facade->_pDeviceScore(), -1);
    EXPECT_TRUE(facade->_pIsLowFidelity());  // not scored yet
    EXPECT_EQ(facade->_pInitialisationState(), InitialisationState::WAITING_TO_START);
    facade->OnStartInitialising();
    EXPECT_EQ(facade->_pInitialisationState(), InitialisationState::FINISHED);

    struct Threshold {
        int threshold;
        bool forced;
        bool low;
    };
    // A score equal to the threshold is not low: 833 against 833 is high, against 834 low. Forcing
    // gives low even where the score passes.
    const Threshold cases[] = {{833, false, false}, {834, false, true}, {750, false, false}, {750, true, true}};
    for (const auto& c : cases) {
        // The fields change after the job has finished and the answer follows them, so it is
        // worked out at each call and not stored by the job.
        facade->_lowFidelityThreshold = c.threshold;
        facade->_isForceLowFidelity = c.forced;
        EXPECT_EQ(facade->_pIsLowFidelity(), c.low) << c.threshold << (c.forced ? " forced" : "");
    }
}

// Settings applied at start-up.

struct Settings {
    const char* name;
    int processors;  // 8 scores high, 1 low
    bool forced;
    const char* quality;
    bool expensive;
    int targetFrameRate;
    // What follows.
    const char* level;
    // Tells whether a switch with expensive changes really took place. It stays false when the
    // field asks for them but no switch happens, as when the level is already current.
    bool switchedExpensive;
    int vSync;
    std::vector<std::pair<LogLevel, std::string>> logs;  // exactly these, in order
};
void PrintTo(const Settings& s, std::ostream* os) { *os << s.name; }

// The cases vary one condition at a time. Low fidelity, scored or forced, turns vertical sync off
// and switches to the named level if it exists and is not current. An unknown name logs an error
// and the job carries on to the frame rate. High fidelity leaves level and sync alone, but the
// frame rate is applied on both paths.
const std::vector<Settings>& SettingsCases() {
    static const std::vector<Settings> cases = {
        {"UnknownLevelKeepsTheLevel", 1, false, "Ultra", false, 300, "High", false, 0,
         {{LogLevel::Info, "[FidelityFacade] Device score: 150"},
          {LogLevel::Error, "[FidelityFacade] Failed to find quality settings: Ultra"},
          {LogLevel::Info, "[FidelityFacade] Target frame rate: 300"}}},
        {"KnownLevel", 1, false, "Low", false, 300, "Low", false, 0,
         {{LogLevel::Info, "[FidelityFacade] Device score: 150"},
          {LogLevel::Info, "[FidelityFacade] Changing quality to 'Low'"},
          {LogLevel::Info, "[FidelityFacade] Target frame rate: 300"}}},
        {"KnownLevelWithExpensiveChanges", 1, false, "Medium", true, 300, "Medium", true, 0,
         {{LogLevel::Info, "[FidelityFacade] Device score: 150"},
          {LogLevel::Warning, "[FidelityFacade] Changing quality to 'Medium', including expensive changes"},
          {LogLevel::Info, "[FidelityFacade] Target frame rate: 300"}}},
        {"CurrentLevelIsNotSwitchedAgain", 1, false, "High", true, 300, "High", false, 0,
         {{LogLevel::Info, "[FidelityFacade] Device score: 150"},
          {LogLevel::Info, "[FidelityFacade] Target frame rate: 300"}}},
        {"NoLevelNamed", 1, false, "", true, 60, "High", false, 0,
         {{LogLevel::Info, "[FidelityFacade] Device score: 150"},
          {LogLevel::Info, "[FidelityFacade] Target frame rate: 60"}}},
        {"HighFidelityKeepsQualityAndSync", 8, false, "Low", true, 300, "High", false, 1,
         {{LogLevel::Info, "[FidelityFacade] Device score: 1455"},
          {LogLevel::Info, "[FidelityFacade] Target frame rate: 300"}}},
        {"ForcedFollowsTheLowPath", 8, true, "Low", false, 300, "Low", false, 0,
         {{LogLevel::Info, "[FidelityFacade] Device score: 1455"},
          {LogLevel::Info, "[FidelityFacade] Changing quality to 'Low'"},
          {LogLevel::Info, "[FidelityFacade] Target frame rate: 300"}}},
        // The platform's own answer is logged, not the number asked for.
        {"RateAsReportedBack", 8, false, "", false, 0, "High", false, 1,
         {{LogLevel::Info, "[FidelityFacade] Device score: 1455"},
          {LogLevel::Info, "[FidelityFacade] Target frame rate: -1"}}},
    };
    return cases;
}

class StartupSettings : public testing::TestWithParam<Settings> {};

TEST_P(StartupSettings, Applied) {
    const Settings& s = GetParam();
    // One processor gets the small memory sizes and scores (125 + 200 + 125) / 3 = 150. Any other
    // count gets the large ones, which with 8 processors make 1455. The expected log lines depend
    // on these two scores.
    SetDevice(s.processors, s.processors == 1 ? 400 : 4096, s.processors == 1 ? 64 : 2048);
    QualitySettings::SetNames({"Low", "Medium", "High"});
    // The cases take High as their starting level, so a different one would make "not switched"
    // meaningless.
    ASSERT_EQ(QualitySettings::CurrentName(), "High");
    FidelityFacade* facade = MakeFacade();
    facade->_isForceLowFidelity = s.forced;
    facade->_lowFidelityQuality = s.quality;
    facade->_isApplyFullLoFiQualitySettings = s.expensive;
    facade->_targetFrameRate = s.targetFrameRate;

    // Opened just before the job, so that the list compared below holds the job's own messages.
    Testing::LogCapture cap;
    facade->OnStartInitialising();
    EXPECT_EQ(QualitySettings::CurrentName(), s.level);
    EXPECT_EQ(QualitySettings::LastChangeWasExpensive(), s.switchedExpensive);
    EXPECT_EQ(QualitySettings::TargetFrameRate(), s.targetFrameRate > 0 ? s.targetFrameRate : -1);
    EXPECT_EQ(QualitySettings::VSyncCount(), s.vSync);
    std::vector<std::pair<LogLevel, std::string>> logged;
    for (const auto& e : cap.entries) logged.emplace_back(e.level, e.text);
    EXPECT_EQ(logged, s.logs);
}

INSTANTIATE_TEST_SUITE_P(FidelityFacade, StartupSettings, testing::ValuesIn(SettingsCases()),
                         [](const testing::TestParamInfo<Settings>& info) { return std::string(info.param.name); });

TEST(FidelityFacade, CameraFarClipOnlyInLowFidelity) {
    SetDevice(8, 4096, 2048);  // high
    FidelityFacade* facade = MakeFacade();
    auto* camera = SceneObject::Create("Camera")->AddComponent<Platform::Camera>();
    facade->_lowFidelityCameraFarClip = 200;
    facade->ApplyCameraSettings(camera);  // unscored: low
    EXPECT_FLOAT_EQ(camera->FarClipPlane(), 200);

    // Put back to a value other than 200, so that an untouched camera can be told from one that
    // was set again.
    camera->SetFarClipPlane(1000);
    facade->OnStartInitialising();
    facade->ApplyCameraSettings(camera);
    EXPECT_FLOAT_EQ(camera->FarClipPlane(), 1000);

    facade->_isForceLowFidelity = true;
    // A far clip of 0 means leave the camera as it is, even in low fidelity.
    facade->_lowFidelityCameraFarClip = 0;
    facade->ApplyCameraSettings(camera);
    EXPECT_FLOAT_EQ(camera->FarClipPlane(), 1000);
    // A null camera is accepted; the check is simply that the call returns.
    facade->ApplyCameraSettings(nullptr);
}

// Through the start-up queue.

class ReadsFidelity : public InitialisationObject {
public:
    // Starts as true, so a false can come from nowhere but the facade's answer. The started flag
    // shows that the job ran at all.
    bool sawLow = true;
    bool started = false;

protected:
    void startInitialising() override {
        started = true;
        sawLow = FidelityFacade::_pInstance()->_pIsLowFidelity();
        // The job has to report its own end, or the queue would see it as still running.
        _currentState = InitialisationState::FINISHED;
    }
};

TEST(FidelityFacade, DependentJobsSeeTheFinalAnswer) {
    SetDevice(8, 4096, 2048);  // high
    SceneObject* root = SceneObject::Create("Initialisation");
    // Kept inactive while the tree is put together, so the queue does not start before the
    // dependency is in place. The children are parented before they get their components for the
    // same reason.
    root->SetActive(false);
    root->AddComponent<InitialisationFacade>();

    // The reader comes first in the queue, so only its dependency makes it wait.
    SceneObject* readerObject = SceneObject::Create("Reader");
    readerObject->GetTransform()->SetParent(root->GetTransform());
    auto* reader = readerObject->AddComponent<ReadsFidelity>();

    SceneObject* fidelityObject = SceneObject::Create("Fidelity");
    fidelityObject->GetTransform()->SetParent(root->GetTransform());
    auto* facade = fidelityObject->AddComponent<FidelityFacade>();
    facade->_dontDestroyOnLoad = false;  // kept with its parent
    auto* proxy = fidelityObject->AddComponent<InitialisationProxy>();
    proxy->_targetScript.Reset(facade);

    // The reader waits on the proxy, which stands for the facade in the queue through its target
    // script.
    reader->_initDepends.push_back(proxy);

    Testing::LogCapture cap;
    root->SetActive(true);
    // Activating the tree has not run the job yet, so the answer is still the unscored one. Had
    // the reader run now, it would have seen low.
    EXPECT_TRUE(FidelityFacade::_pInstance()->_pIsLowFidelity());
    EXPECT_EQ(FidelityFacade::_pInstance(), facade);
    RT().StepFrames(3, kFrame);
    EXPECT_EQ(proxy->_pInitialisationState(), InitialisationState::FINISHED);
    ASSERT_TRUE(reader->started);
    EXPECT_FALSE(reader->sawLow);
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[FidelityFacade] Device score: 1455"));
    EXPECT_EQ(cap.Count(LogLevel::Warning) + cap.Count(LogLevel::Error), 0u);
}

}  // namespace
