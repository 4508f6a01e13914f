/*
 * Plays effects in a small test sound world and checks how the fixed-size pools hand out, take
 * over, reuse and return their sources. A test builds the manager with SoundWorld::Make and starts
 * sounds on it directly or through AudioHelper; both draw on the same pools. It then steps the
 * manual clock, so delays, clip ends and returns to the pool fall within frames it has chosen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "support/LogCapture.h"
#include "support/MathExpect.h"
#include "support/TestRuntime.h"
#include "ui/audio/AudioHelper.h"
#include "ui/audio/SoundFacade.h"
#include "ui/audio/SoundTestSupport.h"

using Platform::AudioSource;
using Platform::LogLevel;

namespace {
constexpr double kFrame = 1.0 / 60.0;
// The name of the scene object carries the pool and slot, as in "OneShotSFXPool31". A null source
// gives "none", so a mismatch is printed without a crash.
std::string ObjectName(const AudioSource* s) { return s ? s->GetSceneObject()->Name() : "none"; }
}  // namespace

TEST(SoundEffects, AFullPoolRefusesEqualPriorityAndTheHigherTakesOverTheOldest) {
    Testing::SoundWorld world;
    SoundFacade* sf = world.Make();
    int pings = 0;
    auto counted = [&pings](const SoundFacadeSoundEffectInfo& info) {
        EXPECT_EQ(info.soundGroupName, "Ping");
        ++pings;
    };
    AudioSource* first = sf->PlayOneShotSFX("Ping", 0.0f, counted);
    EXPECT_EQ(ObjectName(first), "OneShotSFXPool31");  // a fresh pool hands out its highest index first
    // With the first Ping this fills all 32 slots.
    for (int i = 1; i < 32; ++i) ASSERT_NE(sf->PlayOneShotSFX("Ping", 0.0f, counted), nullptr) << i;
    Testing::LogCapture cap;
    // A one-shot refused for its priority returns null without an error, unlike a looping sound
    // that finds its pool full.
    EXPECT_EQ(sf->PlayOneShotSFX("Ping", 0.0f, counted), nullptr);
    EXPECT_EQ(cap.Count(LogLevel::Error), 0u);

    AudioSource* loud = sf->PlayOneShotSFX("Loud");
    // The new sound takes over the source of the Ping started first, so the used count stays at
    // 32.
    EXPECT_EQ(loud, first);
    EXPECT_TRUE(loud->IsPlaying());
    EXPECT_EQ(sf->_pOneShotPool()->_pUsedCount(), 32);
    Testing::RT().StepFrames(70, kFrame);  // every 1 s sound has ended
    // One fewer than the 32 Pings started: the one pushed out by Loud does not run its callback.
    EXPECT_EQ(pings, 31);
    EXPECT_EQ(sf->_pOneShotPool()->_pUsedCount(), 0);
    EXPECT_EQ(sf->_pOneShotPool()->_pUnusedCount(), 32);
}

TEST(SoundEffects, CompletionRunsTheCallerFirstAndACallbackMayStartASound) {
    Testing::SoundWorld world;
    // Four one-shot and two looping slots.
    SoundFacade* sf = world.Make(false, 4, 2);
    SoundFacadePool* pool = sf->_pOneShotPool();
    int usedDuringCallback = -1;
    AudioSource* chained = nullptr;
    sf->PlayOneShotSFX("Ping", 0.0f, [&](const SoundFacadeSoundEffectInfo&) {
        usedDuringCallback = pool->_pUsedCount();
        chained = AudioHelper::PlaySfx("Ping");
    });
    sf->PlayOneShotSFX("Ping");
    Testing::RT().StepFrames(65, kFrame);
    // Both original Pings still count as used while the callback runs, so the chained sound must
    // get a slot of its own.
    EXPECT_EQ(usedDuringCallback, 2);  // not yet returned
    ASSERT_NE(chained, nullptr);
    EXPECT_TRUE(chained->IsPlaying());
    // 65 frames are about 1.08 s: both 1 s Pings are over and returned, while the chained one has
    // only just begun.
    EXPECT_EQ(pool->_pUsedCount(), 1);
}

TEST(SoundEffects, RetriggerRestartsTheSameSource) {
    Testing::SoundWorld world;
    SoundFacade* sf = world.Make();
    AudioSource* a = AudioHelper::PlaySfxRetrigger("Ping");
    ASSERT_NE(a, nullptr);
    Testing::RT().StepFrames(10, kFrame);
    // Ten frames are about 0.17 s of playback, enough to tell a restart from a sound that plays
    // on.
    EXPECT_GT(a->Time(), 0.1f);
    AudioSource* b = AudioHelper::PlaySfxRetrigger("Ping");
    EXPECT_EQ(b, a);
    // Exactly zero, because no frame has run since the restart.
    EXPECT_EQ(a->Time(), 0.0f);
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_EQ(sf->_pOneShotPool()->_pUsedCount(), 1);
}

TEST(SoundEffects, IncreasePitchRaisesASoundingGroupAndKeepsItSounding) {
    Testing::SoundWorld world;
    SoundFacade* sf = world.Make();
    AudioSource* a = AudioHelper::PlaySfxAtPositionIncreasePitch("Ping", {1, 2, 3});
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->Pitch(), 1.0f);
    Testing::ExpectVecNear(a->GetTransform()->Position(), {1, 2, 3});
    Testing::RT().StepFrames(5, kFrame);
    const float time = a->Time();
    AudioSource* b = AudioHelper::PlaySfxAtPositionIncreasePitch("Ping", {4, 5, 6});
    EXPECT_EQ(b, a);
    // The second call raises the pitch from 1.0 to 1.1 on the source that is already sounding.
    EXPECT_NEAR(a->Pitch(), 1.1f, 1e-6f);
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_EQ(a->Clip(), world.ping.get());
    // The position in the clip is unchanged, whereas a retrigger would set it back to zero.
    EXPECT_FLOAT_EQ(a->Time(), time);
    EXPECT_EQ(sf->_pOneShotPool()->_pUsedCount(), 1);
}

TEST(SoundEffects, ASoundStoppedDuringItsDelayNeverStartsAndIsFreeAfterTheNextFrame) {
    Testing::SoundWorld world;
    SoundFacade* sf = world.Make();
    AudioSource* s = sf->PlayLoopingSFX("Loop", 0.5f, nullptr, std::string("train"));
    ASSERT_NE(s, nullptr);
    // During the delay the source is already taken from the pool and can be found by its tag,
    // though it is silent.
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(s->Loop());
    EXPECT_EQ(sf->GetPlayingAudioSourceByTag(std::string("train")), s);
    sf->StopAllLoopingAudioByGroupName("Loop");
    Testing::RT().Step(kFrame);
    EXPECT_EQ(sf->_pLoopingPool()->_pUsedCount(), 0);
    // 40 frames are about 0.67 s, past the 0.5 s delay, so a start that was still pending would
    // show here.
    Testing::RT().StepFrames(40, kFrame);
    EXPECT_FALSE(s->IsPlaying());

    // Without the stop it starts once its delay has passed, on unscaled time.
    Platform::Time::SetTimeScale(0.0f);
    // The time scale is 0, so game time stands still and only unscaled time can run the delay
    // down. 20 frames are about 0.33 s, too early; 12 more make about 0.53 s.
    AudioSource* later = AudioHelper::PlayLoopingSfx("Loop", 0.5f);
    Testing::RT().StepFrames(20, kFrame);
    EXPECT_FALSE(later->IsPlaying());
    Testing::RT().StepFrames(12, kFrame);
    EXPECT_TRUE(later->IsPlaying());
}

TEST(SoundEffects, LoopingModifiesOnlyTheLoopingPoolAndSearchesClearTheList) {
    Testing::SoundWorld world;
    SoundFacade* sf = world.Make();
    AudioSource* oneShot = AudioHelper::PlaySfx("Ping");
    // Ping is already sounding in the one-shot pool, yet the retrigger behaviour gives a new
    // source, as it looks in the looping pool only. The repeated call below does find this one.
    AudioSource* looping = sf->PlayLoopingSFX("Ping", 0.0f, nullptr, std::string("t"), "SoundSpawnBehaviourRetrigger");
    ASSERT_NE(looping, nullptr);
    EXPECT_NE(looping, oneShot);
    EXPECT_EQ(ObjectName(looping), "LoopingSFXPool15");
    EXPECT_TRUE(looping->Loop());
    EXPECT_EQ(sf->PlayLoopingSFX("Ping", 0.0f, nullptr, std::string("t"), "SoundSpawnBehaviourRetrigger"), looping);

    // Filled beforehand to show that a search replaces the contents and does not append to them.
    std::vector<AudioSource*> found = {oneShot, oneShot};
    sf->GetAllPlayingAudioSourcesByTag(std::string("t"), found);
    EXPECT_EQ(found, std::vector<AudioSource*>{looping});
    sf->GetAllPlayingAudioSourcesByClipName("PingClip", found);
    // One-shot matches come before looping ones, which is why the single search below returns the
    // one-shot.
    EXPECT_EQ(found, (std::vector<AudioSource*>{oneShot, looping}));
    EXPECT_EQ(sf->GetPlayingAudioSourceByClipName("PingClip"), oneShot);
    EXPECT_EQ(sf->GetPlayingAudioSourceByClipName("Nothing"), nullptr);

    // A group without clips plays nothing and its element completes at its next update.
    AudioSource* empty = AudioHelper::PlayLoopingSfx("Empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->IsPlaying());
    EXPECT_EQ(sf->GetPlayingAudioSourceByClipName("LoopClip"), nullptr);  // no clip: no match
    Testing::RT().Step(kFrame);
    // The element of the empty group has gone back; the looping Ping is the one left.
    EXPECT_EQ(sf->_pLoopingPool()->_pUsedCount(), 1);
}

TEST(SoundEffects, UnknownNamesAndAFullLoopingPoolAreErrors) {
    Testing::SoundWorld world;
    SoundFacade* sf = world.Make(false, 2, 1);
    Testing::LogCapture cap;
    EXPECT_EQ(AudioHelper::PlaySfx("Nope"), nullptr);
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "No SFX with Group ID Key: Nope"));
    EXPECT_EQ(sf->PlayOneShotSFX("Ping", 0.0f, nullptr, std::nullopt, "Whatever"), nullptr);
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[SoundFacade] Unknown spawn behaviour: Whatever"));
    // An unknown behaviour is refused without using up a slot.
    EXPECT_EQ(sf->_pOneShotPool()->_pUsedCount(), 0);
    ASSERT_NE(AudioHelper::PlayLoopingSfx("Loop"), nullptr);
    // The only looping slot is taken, and a second Loop gets an error and does not take it over.
    EXPECT_EQ(AudioHelper::PlayLoopingSfx("Loop"), nullptr);
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "No free elements!"));
}

TEST(SoundEffects, PoolReportListsBothListsIncludingTheNewest) {
    Testing::SoundWorld world;
    SoundFacade* sf = world.Make(false, 4, 1);
    AudioHelper::PlaySfx("Ping");
    AudioHelper::PlaySfx("Ping");
    // Slots are handed out from the highest index down, so the two Pings hold 3 and 2, listed in
    // the order they started.
    const std::string expected =
        "Unused Elements\nOneShotSFXPool0\nOneShotSFXPool1\n\n\nUsed Elements\nOneShotSFXPool3\nOneShotSFXPool2\n";
    EXPECT_EQ(sf->_pOneShotPool()->ReportPools(), expected);
    Testing::LogCapture cap;
    sf->_debugReportPoolStatus = true;
    Testing::RT().StepFrames(2, kFrame);
    // Two frames give a single report, because the flag is cleared once the report is logged.
    EXPECT_EQ(cap.Count(LogLevel::Info), 1u);
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, expected));
    EXPECT_FALSE(sf->_debugReportPoolStatus);
}

TEST(SoundEffects, FollowTargetMovesTheElementEachFrame) {
    Testing::SoundWorld world;
    SoundFacade* sf = world.Make();
    auto* train = Platform::SceneObject::Create("Train");
    train->GetTransform()->SetPosition({3, 0, 0});
    AudioSource* s = AudioHelper::PlayLoopingSfxFollowTarget("Loop", train->GetTransform());
    // The source is placed at its target when the sound starts, before any frame; later moves
    // reach it on the next frame.
    Testing::ExpectVecNear(s->GetTransform()->Position(), {3, 0, 0});
    train->GetTransform()->SetPosition({7, 1, 0});
    Testing::RT().Step(kFrame);
    Testing::ExpectVecNear(s->GetTransform()->Position(), {7, 1, 0});
    // Finds the sound by the transform it follows and silences it at once, without a frame.
    sf->StopAllLoopingAudioByTrackedTransform(train->GetTransform());
    EXPECT_FALSE(s->IsPlaying());
}

TEST(AudioHelper, PitchRampRisesWithinASecondOfGameTime) {
    Testing::SoundWorld world;
    world.Make();
    std::vector<float> pitches;
    for (int i = 0; i < 3; ++i) {
        pitches.push_back(AudioHelper::PlaySfxIncreasePitch("Ping")->Pitch());
        // Gaps of 0.2 s keep the calls within the second, so the pitch climbs by 0.01 each time:
        // 1.00, 1.01, 1.02.
        Testing::RT().Step(0.2);
    }
    // Six frames of 0.25 s add 1.5 s, which is past the second, so the ramp starts again at 1.00.
    Testing::RT().StepFrames(6, 0.25);
    pitches.push_back(AudioHelper::PlaySfxIncreasePitch("Ping")->Pitch());
    ASSERT_EQ(pitches.size(), 4u);
    EXPECT_FLOAT_EQ(pitches[0], 1.00f);
    EXPECT_FLOAT_EQ(pitches[1], 1.01f);
    EXPECT_FLOAT_EQ(pitches[2], 1.02f);
    EXPECT_FLOAT_EQ(pitches[3], 1.00f);
    const float before = AudioHelper::_pCurrentPitch();
    EXPECT_EQ(AudioHelper::PlaySfxIncreasePitch("Nope"), nullptr);
    // A name that cannot be played leaves the ramp where it was.
    EXPECT_FLOAT_EQ(AudioHelper::_pCurrentPitch(), before);
}

TEST(AudioHelper, DoesNothingWithoutARunningManager) {
    Testing::SoundWorld world;
    // The last argument leaves the manager not running, so the helpers return null.
    world.Make(false, 32, 16, false);
    EXPECT_EQ(AudioHelper::PlaySfx("Ping"), nullptr);
    EXPECT_EQ(AudioHelper::PlayLoopingSfx("Loop"), nullptr);
    EXPECT_EQ(AudioHelper::PlaySfxIncreasePitch("Ping"), nullptr);
    // Has no result to compare; the call only has to return normally.
    AudioHelper::StopLoopingSfx("Loop");
}
