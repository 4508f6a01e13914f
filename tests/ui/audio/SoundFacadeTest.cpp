/*
 * Runs the sound manager against a mixer that records each parameter write, so a test can check
 * the values sent and also how many were sent and in what order. A SoundWorld supplies the mixer
 * and clips, and its Make builds the manager and, unless told otherwise, runs the frame that
 * starts it. The volume and mute calls are static and act on the started manager, while music and
 * fades go through the instance. Time moves only when a test steps the runtime, so fade values can
 * be worked out exactly. The saving tests also share the stored preferences, which outlive a
 * manager.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/math/Easing.h"
#include "persistence/SaveDataFacade.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/prefs/PlayerPrefs.h"
#include "support/LogCapture.h"
#include "support/MathExpect.h"
#include "support/TestRuntime.h"
#include "ui/audio/SoundFacade.h"
#include "ui/audio/SoundTestSupport.h"

using Platform::LogLevel;
using Platform::PlayerPrefs;
using Ch = SoundFacade::eVolumeChannels;
using State = SoundFacade::eMusicState;

namespace {

// Turns a linear level into decibels: 1 gives 0 and 0.5 gives about -6.02. A level of 0 would give
// minus infinity, so the tables write the floor as a plain -80.
float Db(float linear) { return 20.0f * std::log10(linear); }

// One row of the channel table. The action runs on a manager that has already started, and the
// writes must match in order, number and value.
struct ChannelCase {
    const char* label;
    std::function<void()> act;
    std::vector<std::pair<std::string, float>> writes;  // after the start's two
};

}  // namespace

TEST(SoundFacadeChannels, WritesOnlyWhatIsSetMutedOrRequested) {
    // Both contexts are shared by the rows below, and a row that makes a request with one also
    // withdraws it.
    auto requester = std::make_shared<BooleanStateRequests::Context>("Pause");
    auto other = std::make_shared<BooleanStateRequests::Context>("Ad");
    const std::vector<ChannelCase> cases = {
        {"fresh start", [] {}, {}},
        {"level 0 is the floor", [] { SoundFacade::SetVolumeLevel(Ch::SFX_GUI, 0); }, {{"SFXGUIVolume", -80.0f}}},
        {"level 2 is clamped to 1", [] { SoundFacade::SetVolumeLevel(Ch::MASTER, 2); }, {{"MasterVolume", 0.0f}}},
        {"level 0.5", [] { SoundFacade::SetVolumeLevel(Ch::MUSIC_MASTER, 0.5f); },
         {{"MusicMasterVolume", Db(0.5f)}}},
        {"user mute and unmute",
         [] {
             // Half level is used so that the unmute has to bring back the stored level, about
             // -6.02 dB, and not simply 0 dB.
             SoundFacade::SetVolumeLevel(Ch::SFX_GAME, 0.5f);
             SoundFacade::UserMuteChannel(Ch::SFX_GAME, true);
             SoundFacade::UserMuteChannel(Ch::SFX_GAME, false);
         },
         {{"SFXGameVolume", Db(0.5f)}, {"SFXGameVolume", -80.0f}, {"SFXGameVolume", Db(0.5f)}}},
        {"requests: the last withdrawal restores the level",
         [&] {
             // Every call writes, even when the result stays the same. After the first withdrawal
             // the other context still asks for silence, so the third write is again -80, and only
             // the fourth restores 0 dB.
             SoundFacade::RequestMuteChannel(Ch::SFX_MASTER, true, requester, 0);
             SoundFacade::RequestMuteChannel(Ch::SFX_MASTER, true, other, 5);
             SoundFacade::RequestMuteChannel(Ch::SFX_MASTER, false, requester, 0);
             SoundFacade::RequestMuteChannel(Ch::SFX_MASTER, false, other, 5);
         },
         {{"SFXMaster", -80.0f}, {"SFXMaster", -80.0f}, {"SFXMaster", -80.0f}, {"SFXMaster", 0.0f}}},
        {"withdrawing under a user mute stays muted",
         [&] {
             // The user's mute and the requests are separate reasons for silence. When the only
             // request goes, the user's mute still holds, so the third write is -80 too.
             SoundFacade::UserMuteChannel(Ch::MASTER, true);
             SoundFacade::RequestMuteChannel(Ch::MASTER, true, requester, 0);
             SoundFacade::RequestMuteChannel(Ch::MASTER, false, requester, 0);
         },
         {{"MasterVolume", -80.0f}, {"MasterVolume", -80.0f}, {"MasterVolume", -80.0f}}},
    };
    for (const ChannelCase& c : cases) {
        SCOPED_TRACE(c.label);
        Testing::SoundWorld world;
        // Set before the manager exists, so that the first row can show whether start-up touches
        // it. This call is recorded like any other, hence the clear that follows.
        world.mixer.SetFloat("SFXGameVolume", -3.0f);  // the asset's own value
        world.mixer.writes.clear();
        SoundFacade* sf = world.Make();
        // Start-up silences the two music tracks and writes nothing else. The count is asserted
        // because the next two checks index the list.
        ASSERT_EQ(world.mixer.writes.size(), 2u);
        EXPECT_EQ(world.mixer.writes[0], (std::pair<std::string, float>{"Music1Volume", -80.0f}));
        EXPECT_EQ(world.mixer.writes[1], (std::pair<std::string, float>{"Music2Volume", -80.0f}));
        world.mixer.writes.clear();
        c.act();
        // The counts must agree before the loop uses one index for both lists.
        ASSERT_EQ(world.mixer.writes.size(), c.writes.size());
        for (std::size_t i = 0; i < c.writes.size(); ++i) {
            EXPECT_EQ(world.mixer.writes[i].first, c.writes[i].first) << i;
            EXPECT_NEAR(world.mixer.writes[i].second, c.writes[i].second, 1e-4f) << i;
        }
        // Only the fresh start has no expected writes. The value is still -3 there, which proves
        // that start-up did not push the default level of 0 dB over it.
        if (c.writes.empty()) {
            EXPECT_FLOAT_EQ(world.mixer.Get("SFXGameVolume"), -3.0f);
        }
        // The manager goes while its mixer is still alive, and the next row then starts without an
        // earlier manager in place.
        Testing::RT().DestroyImmediate(sf->GetSceneObject());
    }
}

// Without a manager the getters answer 0 and false, and the setter has no effect. Levels are then
// read back as stored, after clamping.
TEST(SoundFacadeChannels, StoredLevelsAndGettersWithoutAManager) {
    EXPECT_EQ(SoundFacade::GetVolumeLevel(Ch::MASTER), 0.0f);
    EXPECT_FALSE(SoundFacade::IsChannelMutedByUser(Ch::MASTER));
    SoundFacade::SetVolumeLevel(Ch::MASTER, 0.5f);  // nothing to set
    EXPECT_EQ(SoundFacade::GetMizerGroupNameFromChannelType(Ch::NUM_CHANNELS), "");
    EXPECT_EQ(SoundFacade::GetMizerGroupNameFromChannelType(Ch::SFX_GUI), "SFXGUIVolume");

    Testing::SoundWorld world;
    SoundFacade* sf = world.Make(false, 32, 16, false);
    EXPECT_FALSE(SoundFacade::_pExists());  // until its start-up job has run
    // Stands in for the frame that Make was told to skip.
    sf->Start();
    ASSERT_TRUE(SoundFacade::_pExists());
    SoundFacade::SetVolumeLevel(Ch::SFX_GUI, 0);
    // The lowest stored level is 0.0001 and not 0: 20 * log10(0.0001) is exactly the -80 dB floor,
    // and the logarithm of zero is avoided.
    EXPECT_FLOAT_EQ(SoundFacade::GetVolumeLevel(Ch::SFX_GUI), 0.0001f);
    SoundFacade::SetVolumeLevel(Ch::SFX_GUI, 2);
    EXPECT_FLOAT_EQ(SoundFacade::GetVolumeLevel(Ch::SFX_GUI), 1.0f);
    SoundFacade::UserMuteChannel(Ch::SFX_GUI, true);
    EXPECT_TRUE(SoundFacade::IsChannelMutedByUser(Ch::SFX_GUI));
}

// Two managers run one after the other. The inner scope ends before the second is made, so what
// the second knows can only come from the preferences.
TEST(SoundFacadeChannels, LevelsSavedWithTheSaveDataReachDiskAndARestartReadsThem) {
    {
        Testing::SoundWorld world;
        SoundFacade* sf = world.Make(true);
        SoundFacade::SetVolumeLevel(Ch::MUSIC_MASTER, 0.5f);
        SoundFacade::UserMuteChannel(Ch::SFX_GUI, true);
        // The test saves through the general save call and not through the sound manager, so the
        // manager must have its levels written as part of that save.
        VeltoEngine::SaveData::SaveDataFacade::Save();
        PlayerPrefs::Reopen();  // as after a kill: only what was flushed remains
        // Levels are stored under sfv_ and user mutes under sfm_, each followed by the channel
        // number. Channels that were not changed are written as well, with level 1 and mute 0.
        for (int n = 0; n < 5; ++n) {
            EXPECT_TRUE(PlayerPrefs::HasKey("sfv_" + std::to_string(n))) << n;
            EXPECT_TRUE(PlayerPrefs::HasKey("sfm_" + std::to_string(n))) << n;
        }
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("sfv_1"), 0.5f);
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("sfv_0"), 1.0f);
        EXPECT_EQ(PlayerPrefs::GetInt("sfm_3"), 1);
        EXPECT_EQ(PlayerPrefs::GetInt("sfm_0"), 0);
        Testing::RT().DestroyImmediate(sf->GetSceneObject());
    }
    // Plants a stored level that is not a number. Loading must replace it with 1 and log a warning
    // that names the key, while the other channels keep their values.
    PlayerPrefs::SetFloat("sfv_2", std::nanf(""));
    // Capturing starts before the second manager is made, so that its start-up messages are
    // included.
    Testing::LogCapture cap;
    Testing::SoundWorld world;
    world.Make(true);
    EXPECT_FLOAT_EQ(SoundFacade::GetVolumeLevel(Ch::MUSIC_MASTER), 0.5f);
    // A loaded level must also reach the mixer, about -6.02 dB here, without anyone setting it
    // again.
    EXPECT_NEAR(world.mixer.Get("MusicMasterVolume"), Db(0.5f), 1e-4f);
    EXPECT_TRUE(SoundFacade::IsChannelMutedByUser(Ch::SFX_GUI));
    EXPECT_FLOAT_EQ(world.mixer.Get("SFXGUIVolume"), -80.0f);
    EXPECT_FLOAT_EQ(SoundFacade::GetVolumeLevel(Ch::SFX_MASTER), 1.0f);
    EXPECT_TRUE(cap.Has(LogLevel::Warning, "sfv_2"));
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "Initialising Sound Facade"));
}

// A manager that has not started has not loaded the stored 0.25. If it saved on destruction all
// the same, its defaults would replace the player's level.
TEST(SoundFacadeChannels, ADestroyedManagerThatNeverStartedKeepsTheStoredLevels) {
    PlayerPrefs::SetFloat("sfv_0", 0.25f);
    Testing::SoundWorld world;
    SoundFacade* sf = world.Make(true, 32, 16, false);
    Testing::RT().DestroyImmediate(sf->GetSceneObject());
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("sfv_0"), 0.25f);
}

// All fade times here are 0, so each change is complete when the call returns and no frame has to
// run in between.
TEST(SoundFacadeMusic, TracksAlternateAndRetriggerGoesToTheOtherTrack) {
    Testing::SoundWorld world;
    SoundFacade* sf = world.Make();
    Testing::LogCapture cap;
    // An unknown group is reported and leaves the state as it was.
    sf->PlayMusic("Z", 0, false);
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "No Music with Group ID Key: Z"));
    EXPECT_EQ(sf->_pCurrentMusicState(), State::NONE);

    sf->PlayMusic("A", 0, false);
    EXPECT_EQ(sf->_pCurrentMusicState(), State::TRACK1);
    EXPECT_EQ(sf->_pMusic1()->Clip(), world.clipA.get());
    EXPECT_TRUE(sf->_pMusic1()->IsPlaying());
    // The group's own volume is set on the source. It is separate from the track's mixer
    // parameter, which does the fading and stands at 0 dB.
    EXPECT_FLOAT_EQ(sf->_pMusic1()->Volume(), 0.8f);
    EXPECT_TRUE(sf->_pMusic1()->Loop());
    EXPECT_EQ(sf->_pMusic1()->OutputAudioMixerGroup(), world.mixer.FindGroup("Music1"));
    EXPECT_FLOAT_EQ(world.mixer.Get("Music1Volume"), 0.0f);
    EXPECT_FLOAT_EQ(world.mixer.Get("Music2Volume"), -80.0f);

    world.mixer.writes.clear();
    // Asking for the group that is already playing does nothing unless the last argument is true,
    // so not a single mixer write is expected.
    sf->PlayMusic("A", 0, false);
    EXPECT_TRUE(world.mixer.writes.empty());

    // With true the same group starts again, but on the other track. Track 1 stops at once because
    // the fade time is 0.
    sf->PlayMusic("A", 0, true);
    EXPECT_EQ(sf->_pCurrentMusicState(), State::TRACK2);
    EXPECT_FALSE(sf->_pMusic1()->IsPlaying());
    EXPECT_TRUE(sf->_pMusic2()->IsPlaying());
    EXPECT_FLOAT_EQ(world.mixer.Get("Music1Volume"), -80.0f);
    EXPECT_FLOAT_EQ(world.mixer.Get("Music2Volume"), 0.0f);

    // Track 2 is current, so the next group goes back to track 1 with its own clip.
    sf->PlayMusic("B", 0, false);
    EXPECT_EQ(sf->_pCurrentMusicState(), State::TRACK1);
    EXPECT_EQ(sf->_pMusic1()->Clip(), world.clipB.get());

    sf->FadeMusicOut(0);
    EXPECT_EQ(sf->_pCurrentMusicState(), State::NONE);
    EXPECT_EQ(sf->_pCurrentMusicGroup(), nullptr);
    EXPECT_FALSE(sf->_pMusic1()->IsPlaying());
    EXPECT_FLOAT_EQ(world.mixer.Get("Music1Volume"), -80.0f);
}

TEST(SoundFacadeMusic, CrossFadeFromAPartlyFadedStateFollowsTheCircularEases) {
    using Easing::EaseType::EaseInCircle;
    using Easing::EaseType::EaseOutCircle;
    Testing::SoundWorld world;
    SoundFacade* sf = world.Make();
    sf->PlayMusic("A", 0, false);
    // The state names the incoming track from the start of the fade, although both tracks play
    // until it ends.
    sf->PlayMusic("B", 2.0f, false);
    EXPECT_TRUE(sf->_pIsMusicFading());
    EXPECT_EQ(sf->_pCurrentMusicState(), State::TRACK2);
    EXPECT_TRUE(sf->_pMusic1()->IsPlaying());
    // Four steps of 0.25 s make 1 s of the 2 s fade.
    Testing::RT().StepFrames(4, 0.25);  // halfway
    // The outgoing track runs from 0 to -80 on the ease-in curve and the incoming one from -80 to
    // 0 on the ease-out curve. With the usual circular formulas both stand near -10.7 dB at the
    // middle.
    const float m1 = -80.0f * Easing::Ease(EaseInCircle, 1, 2, 0, 1);
    const float m2 = -80.0f + 80.0f * Easing::Ease(EaseOutCircle, 1, 2, 0, 1);
    // Asserted because the second half of the test uses both values as starting points.
    ASSERT_NEAR(world.mixer.Get("Music1Volume"), m1, 1e-3f);
    ASSERT_NEAR(world.mixer.Get("Music2Volume"), m2, 1e-3f);

    sf->PlayMusic("A", 2.0f, false);  // back to track 1, from where the fade stands
    EXPECT_EQ(sf->_pCurrentMusicState(), State::TRACK1);
    Testing::RT().StepFrames(4, 0.25);
    // The new fade starts from m1 and m2, not from the ends of the range. Halfway through, track 1
    // is near -1.4 dB and track 2 near -20 dB; a restart from -80 would be heard as a jump.
    EXPECT_NEAR(world.mixer.Get("Music1Volume"), m1 + (0 - m1) * Easing::Ease(EaseOutCircle, 1, 2, 0, 1), 1e-3f);
    EXPECT_NEAR(world.mixer.Get("Music2Volume"), m2 + (-80 - m2) * Easing::Ease(EaseInCircle, 1, 2, 0, 1), 1e-3f);
    // The second half of the fade. Both parameters must land exactly on their ends, and only the
    // track that faded out is stopped.
    Testing::RT().StepFrames(4, 0.25);
    EXPECT_FALSE(sf->_pIsMusicFading());
    EXPECT_FLOAT_EQ(world.mixer.Get("Music1Volume"), 0.0f);
    EXPECT_FLOAT_EQ(world.mixer.Get("Music2Volume"), -80.0f);
    EXPECT_FALSE(sf->_pMusic2()->IsPlaying());
    EXPECT_TRUE(sf->_pMusic1()->IsPlaying());
}

// Fading out sets the state to NONE at once, but the group remains current while it can still be
// heard. Code that wants to know whether a group is playing must therefore not rely on the state
// alone.
TEST(SoundFacadeMusic, AFadingGroupStaysCurrentUntilTheFadeEnds) {
    Testing::SoundWorld world;
    SoundFacade* sf = world.Make();
    sf->PlayMusic("A", 0, false);
    sf->FadeMusicOut(1.0f);
    // Half of the 1 s fade has passed.
    Testing::RT().StepFrames(2, 0.25);
    sf->PlayMusic("A", 0, false);  // still current: nothing
    EXPECT_EQ(sf->_pCurrentMusicState(), State::NONE);
    EXPECT_TRUE(sf->_pMusic1()->IsPlaying());
    // Another 0.75 s makes 1.25 s in all, past the end of the fade, and only now is the group
    // dropped and the track stopped.
    Testing::RT().StepFrames(3, 0.25);
    EXPECT_EQ(sf->_pCurrentMusicGroup(), nullptr);
    EXPECT_FALSE(sf->_pMusic1()->IsPlaying());
    EXPECT_FLOAT_EQ(world.mixer.Get("Music1Volume"), -80.0f);
    EXPECT_FLOAT_EQ(world.mixer.Get("Music2Volume"), -80.0f);
}

TEST(SoundFacadeMusic, GameEffectsFadeIsUndoneByTheNextSceneChange) {
    Testing::SoundWorld world;
    SoundFacade* sf = world.Make();
    sf->FadeGameSFXOut(2.0f, true);
    Testing::RT().StepFrames(4, 0.25);
    EXPECT_NEAR(world.mixer.Get("SFXGameVolume"), -80.0f * Easing::Ease(Easing::EaseType::EaseInCircle, 1, 2, 0, 1),
                1e-3f);
    // The scene changes while the fade is only half done. The fade must end and the parameter
    // return to 0 dB, or the effects would stay quiet in the new scene.
    Testing::RT().SetActiveScene(Testing::RT().CreateScene("Next"));
    EXPECT_FALSE(sf->_pIsGameSfxFading());
    EXPECT_FLOAT_EQ(world.mixer.Get("SFXGameVolume"), 0.0f);
    // The channel takes the parameter back when next applied; a negative time acts at once.
    sf->FadeGameSFXOut(-1.0f, false);
    EXPECT_FLOAT_EQ(world.mixer.Get("SFXGameVolume"), -80.0f);
    // The level was already 1, yet setting it again still writes to the mixer, and that is what
    // ends the silence.
    SoundFacade::SetVolumeLevel(Ch::SFX_GAME, 1.0f);
    EXPECT_FLOAT_EQ(world.mixer.Get("SFXGameVolume"), 0.0f);
}

TEST(SoundFacadeListener, FollowsATargetSetBeforeTheManagerExisted) {
    auto* target = Platform::SceneObject::Create("Player");
    // Adding the component is enough to register its transform. The target is kept statically, so
    // it can be set before there is a manager.
    target->AddComponent<MakeAudioListenerFollowThisOnAwake>();
    target->GetTransform()->SetPosition({1, 2, 3});
    target->GetTransform()->SetEulerAngles({0, 90, 0});
    EXPECT_EQ(SoundFacade::_pAudioListenerFollowTransform(), target->GetTransform());
    Testing::SoundWorld world;
    SoundFacade* sf = world.Make();
    ASSERT_NE(sf->_pListener(), nullptr);
    EXPECT_EQ(sf->_pListener()->GetSceneObject()->Name(), "Listener");
    // The listener is moved during a frame, so each change of the target needs one step before it
    // shows.
    Testing::RT().Step(1.0 / 60.0);
    Testing::ExpectVecNear(sf->_pListener()->GetTransform()->Position(), {1, 2, 3});
    Testing::ExpectSameRotation(sf->_pListener()->GetTransform()->Rotation(), target->GetTransform()->Rotation());
    target->GetTransform()->SetPosition({5, 0, 0});
    Testing::RT().Step(1.0 / 60.0);
    Testing::ExpectVecNear(sf->_pListener()->GetTransform()->Position(), {5, 0, 0});
    // Null ends the following. The listener then stays at its last place, (5, 0, 0), and does not
    // return to the origin.
    SoundFacade::MakeAudioListenerTrackTransform(nullptr);
    target->GetTransform()->SetPosition({9, 9, 9});
    Testing::RT().Step(1.0 / 60.0);
    Testing::ExpectVecNear(sf->_pListener()->GetTransform()->Position(), {5, 0, 0});
}
