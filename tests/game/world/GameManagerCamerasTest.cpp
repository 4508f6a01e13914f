// The game manager's cameras: switching, targets, the pan back to the player and the shake.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/FidelityFacade.h"
#include "game/GameWorld.h"
#include "game/characters/CharacterBase.h"
#include "platform/Time.h"
#include "platform/cameras/CameraBrain.h"
#include "platform/cameras/CameraNoise.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/graphics/Camera.h"
#include "platform/navigation/NavigationAgent.h"
#include "platform/ui/CanvasGroup.h"
#include "support/LogCapture.h"
#include "ui/widgets/Faders.h"

using Cam = GameManager::ECamera;
using Platform::SceneObject;
using Platform::Vector3;
using Testing::RT;

namespace {

// Drives the game manager's static camera functions against virtual cameras, a brain and noise
// components on the test runtime. CamerasF puts manager, brain and player into GameManager's
// static handles, and Add lists a camera under an id in _cameraParams, where switching and
// targeting look for it. The brain takes its active camera by priority and a shake acts on that
// camera's noise, so a test switches before it shakes. Pans and shakes run out over time and need
// frames to be stepped. The last test stands apart and covers the joystick fade.
constexpr double kFrame = 0.05;

// A manager that never starts its chain, a brain on the main camera, and cameras listed under ids.
struct CamerasF : ::testing::Test {
    void SetUp() override {
        SceneObject* main = SceneObject::Create("Main Camera");
        main->SetTag("MainCamera");
        main->AddComponent<Platform::Camera>();
        brain = main->AddComponent<Platform::CameraBrain>();
        // A cut of zero length makes a switch take effect without frames for a blend, so positions
        // and the active camera can be read straight away.
        brain->defaultBlend = {Platform::CameraBlendStyle::Cut, 0};
        gm = world.gm;
        // The start-up chain does not run here, so the static handles that the camera functions
        // use are filled by hand.
        GameManager::_instance.Reset(gm);
        GameManager::_brain.Reset(brain);
        player = SceneObject::Create("Player")->AddComponent<CharacterBase>();
        GameManager::_player.Reset(player);
    }

    // The same id may be added more than once, and entries keep the order of the calls. Pass
    // withNoise as false for a camera that is unable to shake.
    Platform::VirtualCamera* Add(Cam id, const std::string& name, bool withNoise = true) {
        SceneObject* o = SceneObject::Create(name);
        auto* vc = o->AddComponent<Platform::VirtualCamera>();
        vc->SetFollowOffset(Vector3(0, 10, -10));
        if (withNoise) {
            auto* noise = o->AddComponent<Platform::CameraNoise>();
            // Zero at rest means that an amplitude above zero in a test can come only from a
            // shake.
            noise->amplitudeGain = 0;
            noise->frequencyGain = 1;
        }
        GameManager::CameraParams p;
        p._camera = id;
        p._virtualCamera.Reset(vc);
        gm->_cameraParams.push_back(p);
        return vc;
    }
    static Platform::CameraNoise* NoiseOf(Platform::VirtualCamera* vc) {
        return vc->GetComponent<Platform::CameraNoise>();
    }
    // Twenty frames make one second of game time.
    void Frames(int n) { RT().StepFrames(n, kFrame); }

    Testing::GameWorld world;
    GameManager* gm = nullptr;
    Platform::CameraBrain* brain = nullptr;
    CharacterBase* player = nullptr;
};

TEST_F(CamerasF, ASwitchGivesEveryEntryOfTheIdPriorityOneAndTheRestZero) {
    Platform::VirtualCamera* followA = Add(Cam::FOLLOW, "FollowCamera");
    Platform::VirtualCamera* front = Add(Cam::FRONT, "FrontCamera");
    Platform::VirtualCamera* followB = Add(Cam::FOLLOW, "FollowCameraWide");
    Platform::VirtualCamera* station = Add(Cam::STATION, "StationCamera");

    // A switch writes the priority of each listed camera, not just of the chosen ones, so the
    // camera used before falls back to 0 without extra work.
    GameManager::SwitchCamera(Cam::FOLLOW);
    EXPECT_EQ(followA->Priority(), 1);
    EXPECT_EQ(followB->Priority(), 1);
    EXPECT_EQ(front->Priority(), 0);
    EXPECT_EQ(station->Priority(), 0);
    // Of the tie the last one given its priority is active, at once.
    EXPECT_EQ(GameManager::GetActiveCamera(), followB);

    GameManager::SwitchCamera(Cam::STATION);
    EXPECT_EQ(GameManager::GetActiveCamera(), station);
    EXPECT_EQ(followA->Priority(), 0);
    // An id without cameras leaves every camera at 0.
    GameManager::SwitchCamera(Cam::RESCUE_CUT_SCENE_2);
    // STATION was active before this call, so its drop to 0 shows that the old priorities are
    // cleared even when nothing matches.
    for (auto* vc : {followA, front, followB, station}) EXPECT_EQ(vc->Priority(), 0);
}

TEST_F(CamerasF, SwitchingToFollowGivesThePlayerItsNavigationBack) {
    Add(Cam::FOLLOW, "FollowCamera");
    SceneObject* walker = SceneObject::Create("Walker");
    // Added before the CharacterBase, so that the character finds an agent to switch off. The
    // assertion runs without a frame in between.
    auto* agent = walker->AddComponent<Platform::NavigationAgent>();
    GameManager::_player.Reset(walker->AddComponent<CharacterBase>());
    ASSERT_FALSE(agent->Enabled());  // characters start without it
    // A switch to another id comes first, to show that it is FOLLOW that enables the agent and not
    // switching as such.
    GameManager::SwitchCamera(Cam::FRONT);
    EXPECT_FALSE(agent->Enabled());
    GameManager::SwitchCamera(Cam::FOLLOW);
    EXPECT_TRUE(agent->Enabled());
}

TEST_F(CamerasF, TargetsGoToTheEntriesOfTheIdAndTheFollowTargetIsAnswered) {
    Platform::VirtualCamera* follow = Add(Cam::FOLLOW, "FollowCamera");
    Platform::VirtualCamera* front = Add(Cam::FRONT, "FrontCamera");
    Platform::VirtualCamera* station = Add(Cam::STATION, "StationCamera");
    Platform::VirtualCamera* cut = Add(Cam::OPENING_CUT_SCENE_3, "Cut3");
    Platform::VirtualCamera* rescue = Add(Cam::RESCUE_CUT_SCENE_1, "Rescue1");
    Platform::Transform* engine = SceneObject::Create("Engine")->GetTransform();
    Platform::Transform* train = SceneObject::Create("Train")->GetTransform();

    // Starts after the cameras are set up, so the single Info line counted below comes from
    // SetCameraTarget alone.
    Testing::LogCapture cap;
    GameManager::SetCameraTarget(Cam::FRONT, engine, train);
    // The first transform becomes the follow target and the second the look-at target.
    EXPECT_EQ(front->Follow(), engine);
    EXPECT_EQ(front->LookAt(), train);
    EXPECT_EQ(follow->Follow(), nullptr);
    EXPECT_TRUE(cap.HasExact(Platform::LogLevel::Info, "SetCameraTarget:FRONT"));
    EXPECT_EQ(cap.Count(Platform::LogLevel::Info), 1u);

    gm->SetCameraFollowTarget();
    // One call serves three ids: FOLLOW, STATION and OPENING_CUT_SCENE_3 get the player for both
    // targets. FRONT keeps the engine set above and RESCUE_CUT_SCENE_1 keeps none.
    for (auto* vc : {follow, station, cut}) {
        EXPECT_EQ(vc->Follow(), player->GetTransform()) << vc->GetSceneObject()->Name();
        EXPECT_EQ(vc->LookAt(), player->GetTransform()) << vc->GetSceneObject()->Name();
    }
    EXPECT_EQ(front->Follow(), engine);
    EXPECT_EQ(rescue->Follow(), nullptr);

    GameManager::SwitchCamera(Cam::FRONT);
    EXPECT_EQ(GameManager::GetActiveFollowTarget(), engine);
    // The active camera is found through the brain, and the follow target through the active
    // camera. Without a brain both answers are null.
    GameManager::_brain.Reset();
    EXPECT_EQ(GameManager::GetActiveCamera(), nullptr);
    EXPECT_EQ(GameManager::GetActiveFollowTarget(), nullptr);
}

TEST_F(CamerasF, AWarpMovesEveryCameraWithThePlayer) {
    Platform::VirtualCamera* follow = Add(Cam::FOLLOW, "FollowCamera");
    // Damping makes the camera lag behind its target, so the warp is tried on a camera in motion
    // and not on one at rest.
    follow->SetDamping(Vector3(1, 1, 1));
    gm->SetCameraFollowTarget();
    GameManager::SwitchCamera(Cam::FOLLOW);
    Frames(2);
    player->GetTransform()->SetPosition(Vector3(0, 0, 30));
    Frames(3);  // half-way catching up
    const Vector3 before = follow->State().position;
    const Vector3 delta(0, 0, -100);
    // The player moves first and the cameras are then told the same delta. Both have to match, or
    // the distance between camera and player would change.
    player->GetTransform()->SetPosition(player->GetTransform()->Position() + delta);
    GameManager::WarpCameras(delta);
    // Read without stepping a frame, so the shift must already be in the camera state: z moves by
    // -100, y stays, and the lag is kept.
    const Vector3 after = follow->State().position;
    EXPECT_NEAR(after.z - before.z, delta.z, 1e-3);
    EXPECT_NEAR(after.y, before.y, 1e-3);
}

TEST_F(CamerasF, APanHoldsOnItsTargetThenReturnsToThePlayerAndANewerPanReplacesTheReturn) {
    Platform::VirtualCamera* followA = Add(Cam::FOLLOW, "FollowCamera");
    Platform::VirtualCamera* followB = Add(Cam::FOLLOW, "FollowCamera2");
    Platform::VirtualCamera* station = Add(Cam::STATION, "StationCamera");
    // Gives the station camera the player as target too, so that the pan can be seen to leave it
    // alone.
    gm->SetCameraFollowTarget();
    Platform::Transform* shop = SceneObject::Create("Shop")->GetTransform();
    Platform::Transform* carriage = SceneObject::Create("Carriage")->GetTransform();

    GameManager::PanFollowCameraToTarget(shop, 2.0f);
    EXPECT_EQ(followA->Follow(), shop);
    EXPECT_EQ(followB->LookAt(), shop);
    EXPECT_EQ(station->Follow(), player->GetTransform());  // only the follow cameras pan
    Frames(20);  // 1 s
    // Comes 1 second into a 2 second hold. The first return was due at 2 seconds; the new one is
    // due at 3.
    GameManager::PanFollowCameraToTarget(carriage, 2.0f);
    EXPECT_EQ(followA->Follow(), carriage);
    Frames(30);  // 2.5 s: the first pan's return would have come
    EXPECT_EQ(followA->Follow(), carriage);
    EXPECT_EQ(followB->Follow(), carriage);
    // Together 62 frames, or 3.1 seconds, just past the second pan's end, so both follow cameras
    // are back on the player.
    Frames(12);  // 3.1 s
    for (auto* vc : {followA, followB}) {
        EXPECT_EQ(vc->Follow(), player->GetTransform());
        EXPECT_EQ(vc->LookAt(), player->GetTransform());
    }
}

TEST_F(CamerasF, AShakeRunsOnceOnUnscaledTimeThenLeavesNoAmplitudeAndItsFrequency) {
    struct Case {
        const char* name;
        bool lowFidelity;
        float timeScale;
        float duration, frequency;   // asked
        float lasts, frequencySet;   // seen
    };
    // Low fidelity multiplies the duration by 0.75 and the frequency by 0.382: 0.25 becomes 0.1875
    // and 1.5 becomes 0.573. The amplitude is not reduced. The last case stops game time and
    // expects the full half second, since a shake counts unscaled time.
    const Case cases[] = {
        {"high fidelity", false, 1, 0.25f, 1.5f, 0.25f, 1.5f},
        {"low fidelity: shorter and slower", true, 1, 0.25f, 1.5f, 0.1875f, 0.573f},
        {"game time stopped", false, 0, 0.5f, 2, 0.5f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FidelityFacade* fidelity = nullptr;
        if (c.lowFidelity) {
            fidelity = SceneObject::Create("Fidelity")->AddComponent<FidelityFacade>();
            fidelity->_isForceLowFidelity = true;
            ASSERT_TRUE(fidelity->_pIsLowFidelity());
        }
        // Only the list is emptied; the camera of the previous case still exists with priority 1.
        // The new camera wins the tie because it is given its priority last.
        gm->_cameraParams.clear();
        Platform::VirtualCamera* follow = Add(Cam::FOLLOW, std::string("Follow ") + c.name);
        GameManager::SwitchCamera(Cam::FOLLOW);
        Platform::CameraNoise* noise = NoiseOf(follow);
        Platform::Time::SetTimeScale(c.timeScale);

        GameManager::ShakeCamera(0.8f, c.duration, c.frequency);
        // The noise is set within the call, before a frame has run.
        EXPECT_FLOAT_EQ(noise->amplitudeGain, 0.8f);
        EXPECT_NEAR(noise->frequencyGain, c.frequencySet, 1e-5f);
        // _shakeDuration holds the time that is left. While it is above zero a new shake is
        // refused, which the second call below relies on.
        EXPECT_NEAR(GameManager::_shakeDuration, c.lasts, 1e-6f);
        EXPECT_EQ(GameManager::_channelPerlin.Get(), noise);
        // A second shake during it changes nothing.
        GameManager::ShakeCamera(3.0f, 5.0f, 9.0f);
        EXPECT_FLOAT_EQ(noise->amplitudeGain, 0.8f);
        EXPECT_NEAR(GameManager::_shakeDuration, c.lasts, 1e-6f);

        double elapsed = 0;
        // The bound of 5 seconds ends the loop if a shake should fail to stop.
        while (noise->amplitudeGain > 0 && elapsed < 5) {
            RT().Step(0.01);
            elapsed += 0.01;
        }
        // The end is seen on a step boundary, so the tolerance is one and a half steps. A shake of
        // 0.1875 seconds ends on the 19th step, at 0.19.
        EXPECT_NEAR(elapsed, c.lasts, 0.015);
        EXPECT_EQ(noise->amplitudeGain, 0.0f);
        EXPECT_NEAR(noise->frequencyGain, c.frequencySet, 1e-5f);
        // The last step may carry the remaining time slightly below zero, hence not an exact
        // comparison.
        EXPECT_LE(GameManager::_shakeDuration, 0.0f);
        // The time scale and the fidelity object outlive a pass of the loop. Both are undone here,
        // or the next case would run under the settings of this one.
        Platform::Time::SetTimeScale(1);
        if (fidelity) RT().Destroy(fidelity->GetSceneObject());
        RT().Step(0.01);
    }
}

TEST_F(CamerasF, AShakeWithoutNoiseOrBrainIsIgnoredWithOneWarningPerCamera) {
    Platform::VirtualCamera* bare = Add(Cam::FRONT, "FrontCamera", false);
    GameManager::SwitchCamera(Cam::FRONT);
    Testing::LogCapture cap;
    // Three refused shakes on the same camera give a single warning, so repeated calls do not
    // flood the log.
    for (int i = 0; i < 3; ++i) GameManager::ShakeCamera(1, 0.5f, 1);
    EXPECT_EQ(cap.Count(Platform::LogLevel::Warning), 1u);
    EXPECT_TRUE(cap.HasExact(Platform::LogLevel::Warning, "[GameManager]  ShakeCamera: no noise on FrontCamera"));
    // A refused shake must leave no time running, because time left over would block the next one.
    EXPECT_EQ(GameManager::_shakeDuration, 0.0f);
    (void)bare;

    // A camera with noise still shakes afterwards.
    Platform::VirtualCamera* follow = Add(Cam::FOLLOW, "FollowCamera");
    GameManager::SwitchCamera(Cam::FOLLOW);
    GameManager::ShakeCamera(1, 0.5f, 1);
    EXPECT_EQ(NoiseOf(follow)->amplitudeGain, 1.0f);

    // No brain: nothing at all.
    GameManager::_shakeDuration = 0;
    NoiseOf(follow)->amplitudeGain = 0;
    GameManager::_brain.Reset();
    cap.entries.clear();
    GameManager::ShakeCamera(1, 0.5f, 1);
    EXPECT_EQ(NoiseOf(follow)->amplitudeGain, 0.0f);
    EXPECT_EQ(GameManager::_shakeDuration, 0.0f);
    EXPECT_EQ(cap.Count(Platform::LogLevel::Warning), 0u);
}

TEST_F(CamerasF, AShakeWhoseCameraIsDestroyedEndsSoTheNextOneCanStart) {
    Platform::VirtualCamera* follow = Add(Cam::FOLLOW, "FollowCamera");
    GameManager::SwitchCamera(Cam::FOLLOW);
    GameManager::ShakeCamera(1, 2.0f, 1);
    // The noise goes away with nearly the whole 2 seconds still to run.
    RT().Destroy(follow->GetSceneObject());
    // Only 0.1 seconds pass, so a duration at or below zero means the shake was ended early and
    // did not simply run out. Otherwise the next shake would be refused.
    Frames(2);
    EXPECT_LE(GameManager::_shakeDuration, 0.0f);
    Platform::VirtualCamera* front = Add(Cam::FRONT, "FrontCamera");
    GameManager::SwitchCamera(Cam::FRONT);
    GameManager::ShakeCamera(0.5f, 1.0f, 1);
    EXPECT_EQ(NoiseOf(front)->amplitudeGain, 0.5f);
}

}  // namespace

// _pExists asks for the fader without making one, while _pInstance creates it on demand.
// FadeJoystick must therefore leave _pExists false when it is called first.
TEST(GameManagerJoystick, FadesGoThroughTheFaderOnlyWhenThereIsOne) {
    GameManager::FadeJoystick(1, 0.25f, true);  // no fader: nothing made, nothing done
    EXPECT_FALSE(JoystickFader::_pExists());
    auto* group = SceneObject::Create("Joystick")->AddComponent<Platform::CanvasGroup>();
    // Assigned before the first frame, because the fader hides its group at the start and needs it
    // by then.
    JoystickFader::_pInstance()->_canvasGroup.Reset(group);
    RT().Step(0.02);  // hidden at start
    GameManager::FadeJoystick(1, 0.25f, true);
    // This is 0.15 of 0.25 seconds, so the alpha lies between the ends. Three more frames make 0.3
    // and complete the fade.
    RT().StepFrames(3, 0.05);
    EXPECT_GT(group->Alpha(), 0.0f);
    EXPECT_LT(group->Alpha(), 1.0f);
    RT().StepFrames(3, 0.05);
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
    EXPECT_TRUE(group->Interactable());
    GameManager::FadeJoystick(0, 0.25f, true);
    RT().StepFrames(6, 0.05);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
    // The last argument is true for the fade-out as well, and the group stays interactable even at
    // alpha 0.
    EXPECT_TRUE(group->Interactable());
}
