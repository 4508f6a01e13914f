// What the game relies on from sound, vibration, culling, localisation and the text scrambler.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "persistence/BasicEncryption.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/android/JavaBridge.h"
#include "platform/device/Device.h"
#include "platform/math/Bounds.h"
#include "support/LogCapture.h"
#include "support/RecordingCullingMember.h"
#include "support/MathExpect.h"
#include "support/TestRuntime.h"
#include "ui/audio/AudioHelper.h"
#include "ui/audio/HapticManager.h"
#include "ui/audio/SoundFacade.h"
#include "ui/audio/SoundTestSupport.h"
#include "ui/localisation/LocalisationTestSupport.h"
#include "ui/rendering/CullingGroupManager.h"

using Ch = SoundFacade::eVolumeChannels;
using Platform::JavaBridge;
using Platform::LogLevel;
using Platform::SceneObject;
using Testing::RT;

namespace {

// Start-up jobs, the listener's follow and the scrambler's work move on in frames, so a step goes
// between an act and its check.
void Frame() { RT().Step(1.0 / 60.0); }

// Having a SoundFacade object is not enough: until a frame has run its job, _pExists is false and
// calls on it have no effect that can be read back.
TEST(GameSound, NothingPlaysOrIsStoredBeforeTheSoundJobRuns) {
    Testing::SoundWorld world;
    SoundFacade* sf = world.Make(false, 32, 16, false);
    EXPECT_FALSE(SoundFacade::_pExists());
    sf->PlayMusic("A", 0.0f, false);
    EXPECT_EQ(sf->_pCurrentMusicState(), SoundFacade::eMusicState::NONE);
    SoundFacade::SetVolumeLevel(Ch::MUSIC_MASTER, 0.5f);
    // 0.0 is the reading without a running manager, not the 0.5 just asked for.
    EXPECT_EQ(SoundFacade::GetVolumeLevel(Ch::MUSIC_MASTER), 0.0f);
    // Helpers give none while there is no running manager.
    EXPECT_EQ(AudioHelper::PlaySfx("Ping"), nullptr);
    EXPECT_EQ(AudioHelper::PlayLoopingSfx("Loop", 0.5f), nullptr);

    Frame();  // the start-up queue runs the sound job
    ASSERT_TRUE(SoundFacade::_pExists());
    // The same call as before the frame; now it starts a track.
    sf->PlayMusic("A", 0.0f, false);
    EXPECT_EQ(sf->_pCurrentMusicState(), SoundFacade::eMusicState::TRACK1);
    ASSERT_NE(sf->_pCurrentMusicGroup(), nullptr);
    EXPECT_EQ(sf->_pCurrentMusicGroup()->musicGroupName, "A");
    // The same group again without retrigger keeps the track.
    sf->PlayMusic("A", 0.0f, false);
    EXPECT_EQ(sf->_pCurrentMusicState(), SoundFacade::eMusicState::TRACK1);

    SoundFacade::SetVolumeLevel(Ch::SFX_GAME, 0.0f);
    // A channel set to 0 reads back as the floor 0.0001, so comparing a running manager's level
    // with exactly 0 does not detect silence. A sound asked for at that level still gives an
    // object.
    EXPECT_FLOAT_EQ(SoundFacade::GetVolumeLevel(Ch::SFX_GAME), 0.0001f);
    EXPECT_NE(AudioHelper::PlaySfx("Ping"), nullptr);
}

// The property is a pair of static overloads: with an argument it sets the transform, without one
// it reads it. The listener takes the position over during a step, so each move needs a frame
// before it shows.
TEST(GameSound, TheListenerFollowsTheTransformSetThroughTheProperty) {
    Testing::SoundWorld world;
    SoundFacade* sf = world.Make();
    SceneObject* camera = SceneObject::Create("GameCamera");
    camera->GetTransform()->SetPosition({4, 5, 6});
    SoundFacade::_pAudioListenerFollowTransform(camera->GetTransform());
    EXPECT_EQ(SoundFacade::_pAudioListenerFollowTransform(), camera->GetTransform());
    Frame();
    ASSERT_NE(sf->_pListener(), nullptr);
    Testing::ExpectVecNear(sf->_pListener()->GetTransform()->Position(), {4, 5, 6});
    camera->GetTransform()->SetPosition({-1, 0, 2});
    Frame();
    Testing::ExpectVecNear(sf->_pListener()->GetTransform()->Position(), {-1, 0, 2});

    // Clearing the target leaves the listener where it last was: it stays at (-1, 0, 2) while the
    // camera goes to (9, 9, 9).
    SoundFacade::_pAudioListenerFollowTransform(nullptr);
    camera->GetTransform()->SetPosition({9, 9, 9});
    Frame();
    Testing::ExpectVecNear(sf->_pListener()->GetTransform()->Position(), {-1, 0, 2});
}

TEST(GameVibration, EachTypePlaysItsOwnVibration) {
    // API 26 is the first Android level that has VibrationEffect, the class whose calls the table
    // expects.
    Platform::SystemInfo::Override().operatingSystem = "Android OS / API-26 (TEST)";
    const std::string oneShot = "static android.os.VibrationEffect.createOneShot";
    // One-shots take milliseconds and a strength of up to 255. The waveform pairs times with
    // strengths: no wait, 20 ms at 40, 20 ms of silence, 80 ms at 255, and -1 means no repeat.
    // SUCCESS is therefore a light tap followed by a heavy one. SELECTION and LIGHT_IMPACT feel
    // the same.
    struct Case {
        eHapticType type;
        std::string first;
    } cases[] = {
        {eHapticType::SELECTION, oneShot + "(20L, 40)"},
        {eHapticType::LIGHT_IMPACT, oneShot + "(20L, 40)"},
        {eHapticType::MEDIUM_IMPACT, oneShot + "(40L, 120)"},
        {eHapticType::HEAVY_IMPACT, oneShot + "(80L, 255)"},
        {eHapticType::SUCCESS, "static android.os.VibrationEffect.createWaveform(long[]{0, 20, 20, 80}, "
                               "int[]{0, 40, 0, 255}, -1)"},
    };
    // Run ahead of the loop so that the lookup's own Java calls are not counted in the two
    // expected for each type.
    HapticManager::DoHaptic(eHapticType::SELECTION);  // finds the vibrator
    for (const auto& c : cases) {
        JavaBridge::ClearCalls();
        HapticManager::DoHaptic(c.type);
        const std::vector<std::string> calls = JavaBridge::CallTexts();
        // The first call builds the effect. The assert ends the test before calls[0] could be read
        // from an empty list.
        ASSERT_EQ(calls.size(), 2u) << static_cast<int>(c.type);
        EXPECT_EQ(calls[0], c.first);
    }
    // Switched off by the player: nothing plays.
    Platform::PlayerPrefs::SetInt(HapticManager::SAVE_KEY, 0);
    JavaBridge::ClearCalls();
    HapticManager::DoHaptic(eHapticType::HEAVY_IMPACT);
    EXPECT_TRUE(JavaBridge::CallTexts().empty());
}

// Three registrations give two entries, because a member registered twice is held once. Destroying
// a member does not shrink the set, so code that walks it has to test each handle for null.
TEST(GameCulling, ADestroyedMemberStaysInTheSetAsNone) {
    auto* kept = SceneObject::Create("Tile1")->AddComponent<RecordingCullingMember>();
    auto* gone = SceneObject::Create("Tile2")->AddComponent<RecordingCullingMember>();
    kept->RegisterCullingMember();
    gone->RegisterCullingMember();
    gone->RegisterCullingMember();
    ASSERT_EQ(CullingGroupManager::_pDynamicMembers().size(), 2u);
    // Takes effect at once: the handle reads null below without a frame in between.
    RT().Destroy(gone->GetSceneObject(), true);
    const auto& members = CullingGroupManager::_pDynamicMembers();
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].Get(), kept);
    EXPECT_EQ(members[1].Get(), nullptr);
    Frame();
    EXPECT_EQ(kept->told, 0);  // the manager never calls dynamic members

    // Destroying a manager empties the set.
    auto* manager = SceneObject::Create("CullingGroupManager")->AddComponent<CullingGroupManager>();
    Frame();
    // The set is reached through a static accessor and was filled before this manager was made,
    // yet the manager's end clears it, null entries included.
    RT().Destroy(manager->GetSceneObject(), true);
    EXPECT_TRUE(CullingGroupManager::_pDynamicMembers().empty());
}

using GameLocalisation = Testing::LocalisationTest;

// The setter leaves the current language alone when it refuses a code, so a caller has to read the
// property back to learn whether the change was taken.
TEST_F(GameLocalisation, LanguageTakesOnlyAvailableCodes) {
    LocalisationFacade& loc = Facade();
    EXPECT_EQ(loc.language(), "FR");
    loc.language("DE");
    EXPECT_EQ(loc.language(), "DE");
    // Codes match exactly: an unlisted one is refused.
    loc.language("de");
    EXPECT_EQ(loc.language(), "DE");
    loc.language("ES");
    EXPECT_EQ(loc.language(), "DE");
}

// encrypt works over several frames and takes one text at a time; its callback gets the result
// later. The immediate forms return within the call.
TEST(GameScrambler, BusyGivesNoneOnceAndTheImmediateFormsRoundTrip) {
    BasicEncryption* enc = BasicEncryption::Instance();
    std::optional<std::string> first;
    // The lambda writes to first in a later frame, so first has to outlive the job.
    enc->encrypt("order=42&coins=300", [&](const std::optional<std::string>& r) { first = r; });
    ASSERT_TRUE(enc->_pIsBusy());
    Testing::LogCapture cap;
    int refusals = 0;
    // Preset to a text, so that an empty optional afterwards shows that the callback delivered
    // none.
    std::optional<std::string> refused = std::string("unset");
    enc->encrypt("second", [&](const std::optional<std::string>& r) {
        refused = r;
        ++refusals;
    });
    // The refusal arrives inside the call itself, before another frame, and it does not disturb
    // the first job, which still completes below.
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(refused, std::nullopt);
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[BasicEncryption] Can not encrypt because busy!"));
    // Stops when the result arrives and after 20 frames at the latest, so a job that never
    // completes fails the assert and does not hang the run.
    for (int i = 0; i < 20 && !first; ++i) Frame();
    ASSERT_TRUE(first.has_value());
    // The text made over several frames can be read by the immediate decoder, so both ways share
    // one format.
    EXPECT_EQ(BasicEncryption::DecryptImmediateFast(*first), "order=42&coins=300");

    // Two encoders, one decoder: the results of both have to come back unchanged, multi-byte UTF-8
    // letters and a 450-character run among them.
    for (const std::string& text : std::vector<std::string>{"", "a", "héllo wörld", std::string(450, 'x')}) {
        EXPECT_EQ(BasicEncryption::DecryptImmediateFast(BasicEncryption::EncryptImmediateFast(text)), text);
        EXPECT_EQ(BasicEncryption::DecryptImmediateFast(enc->encryptImmediate(text)), text);
    }
}

}  // namespace
