/*
 * Loads scene 0 and checks that its sound manager comes up within real frames and plays music,
 * one-shot and looping effects through their mixer groups. The log capture opens before the scene
 * loads, so it also holds the start-up line and the warnings that are counted at the end.
 */
#include <gtest/gtest.h>

#include "platform/Runtime.h"
#include "platform/assets/LoadedAssets.h"
#include "platform/assets/SceneManager.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"
#include "ui/audio/AudioHelper.h"
#include "ui/audio/SoundFacade.h"

using Platform::LogLevel;

// The game's first scene carries the sound manager with the shipped mixer, music and effects.
TEST(FirstSceneSound, TheManagerStartsWithTheShippedMixerAndSounds) {
    Testing::LogCapture cap;
    ASSERT_NE(Platform::SceneManager::LoadScene(0), nullptr);
    EXPECT_FALSE(SoundFacade::_pExists());  // until the start-up queue runs it
    // Loading alone creates no instance; these three frames let the queue run, and only then is
    // the pointer fetched.
    Testing::RT().StepFrames(3, 1.0 / 60.0);
    ASSERT_TRUE(SoundFacade::_pExists());
    SoundFacade* sf = SoundFacade::_pInstance();
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "Initialising Sound Facade"));
    EXPECT_TRUE(sf->GetSceneObject()->IsKeptAcrossScenes());
    EXPECT_EQ(sf->_pOneShotPool()->_pPoolSize(), 32);
    EXPECT_EQ(sf->_pLoopingPool()->_pPoolSize(), 16);

    sf->PlayMusic("MUSIC", 0, false);
    // A fatal check, because the clip's name and frequency are read through this pointer next.
    ASSERT_NE(sf->_pMusic1()->Clip(), nullptr);
    EXPECT_EQ(sf->_pMusic1()->Clip()->Name(), "MUSIC");
    EXPECT_EQ(sf->_pMusic1()->Clip()->Frequency(), 22050);
    EXPECT_EQ(sf->_pMusic1()->OutputAudioMixerGroup()->Name(), "Music1");
    EXPECT_TRUE(sf->_pMusic1()->IsPlaying());

    Platform::AudioSource* click = AudioHelper::PlaySfx("BUTTON_CLICK");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->OutputAudioMixerGroup()->Name(), "GUI");
    Platform::AudioSource* train = AudioHelper::PlayLoopingSfx("TRAIN_MOVE");
    ASSERT_NE(train, nullptr);
    EXPECT_EQ(train->OutputAudioMixerGroup()->Name(), "Game");
    for (const char* name : {"PICKUP", "DOOR_OPEN", "PURCHASE_CARRIAGE", "Footsteps", "FootstepsGrassLeft"})
        EXPECT_NE(AudioHelper::PlaySfx(name), nullptr) << name;
    Testing::RT().StepFrames(3, 1.0 / 60.0);
    // The loop must outlast both the frames and the one-shots started after it.
    EXPECT_TRUE(train->IsPlaying());
    // A lower bound, so adding clips to the game does not break the test.
    EXPECT_GE(Platform::LoadedAssets::OfKind(Platform::AssetKind::AudioClip).size(), 22u);
    EXPECT_EQ(cap.Count(LogLevel::Error), 0u);
    // Offline, the trusted clock's synchronisation fails with its one warning; the simulated ad
    // system says once that it reports no revenue.
    std::size_t known = cap.Has(LogLevel::Warning, "[InternetTime] GetInternetTime: Error: ") ? 1u : 0u;
    known += cap.Has(LogLevel::Warning, "[AdSystem_FakeAds] _pOnAdImpression not implemented") ? 1u : 0u;
    // The expected number is built from the warnings actually seen: both give 2, neither gives 0.
    // An unknown warning, or a known one logged twice, makes the counts differ.
    EXPECT_EQ(cap.Count(LogLevel::Warning), known);
}
