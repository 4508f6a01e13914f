/*
 * Steps frames of fixed length to check when a particle system counts as playing, and that plays
 * and stops are counted.
 */
#include <gtest/gtest.h>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/graphics/ParticleSystem.h"
#include "support/TestRuntime.h"

using Platform::ParticleSystem;
using Testing::RT;

TEST(ParticleSystem, PlaysForItsDurationUnlessLoopingAndCountsPlaysAndStops) {
    auto* once = Platform::SceneObject::Create("Dust")->AddComponent<ParticleSystem>();
    once->SetDuration(0.5f);
    EXPECT_FALSE(once->IsPlaying());
    once->Play();
    EXPECT_TRUE(once->IsPlaying());
    RT().Step(0.25);
    EXPECT_TRUE(once->IsPlaying());
    once->Play();  // from the start again
    // These two steps bring the restarted run to 0.375 s, under its 0.5 s, though 0.625 s have
    // passed since the first play. The next step reaches 0.625 s and ends it.
    RT().Step(0.25);
    RT().Step(0.125);
    EXPECT_TRUE(once->IsPlaying());
    RT().Step(0.25);
    EXPECT_FALSE(once->IsPlaying());
    EXPECT_EQ(once->PlayCount(), 2);

    auto* looping = Platform::SceneObject::Create("Steam")->AddComponent<ParticleSystem>();
    looping->SetLoop(true);
    looping->Play();
    for (int i = 0; i < 10; ++i) RT().Step(0.5);
    EXPECT_TRUE(looping->IsPlaying());
    looping->Stop();
    EXPECT_FALSE(looping->IsPlaying());
    EXPECT_EQ(looping->StopCount(), 1);

    looping->Play();
    looping->GetSceneObject()->SetActive(false);
    // Deactivating the object ends playback without a call to Stop().
    EXPECT_FALSE(looping->IsPlaying());
}
