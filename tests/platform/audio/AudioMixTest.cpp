/*
 * Tests the mixer by playing clips of known values and reading single frames of the stereo result.
 * The fixture installs a capturing output, a listener and a small mixer; sources are then created,
 * started and mixed, either directly through AudioSystem::Mix or by stepping the runtime. Clips
 * belong to the test and sources receive plain pointers to them, so a clip must outlive its use by
 * a source. Captured frames pile up until Clear is called, which matters wherever a test mixes
 * more than once and reads from frame 0.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/Routine.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "support/TestRuntime.h"

using namespace Platform;
using Testing::RT;

namespace {

// Mono with one repeated value, so the gain applied to an output frame is simply that frame
// divided by the value. The caller owns the clip and must keep it while a source plays it.
std::unique_ptr<AudioClip> Constant(int frames, float value = 0.5f, int rate = 48000) {
    return std::make_unique<AudioClip>("Const", 1, rate, std::vector<float>(static_cast<std::size_t>(frames), value));
}

// Master is the root, having an empty parent, with Music and Sfx below it. Volumes start at 0 dB,
// a gain of 1, so an untouched mixer changes nothing. Sfx has no exposed parameter of its own.
AudioMixer* MakeMixer() {
    auto* mixer = Resources::CreateDataAsset<AudioMixer>();
    mixer->_groups = {{"Master", ""}, {"Music", "Master"}, {"Sfx", "Master"}};
    mixer->_exposedParameters = {{"MasterVolume", "Master", 0}, {"MusicVolume", "Music", 0}};
    return mixer;
}

class AudioMix : public testing::Test {
protected:
    void SetUp() override {
        auto out = std::make_unique<CaptureAudioOutput>();
        // Taken before the move: ownership passes to the audio system, and this pointer is good as
        // long as that output stays installed.
        capture = out.get();
        AudioSystem::Current().SetOutput(std::move(out));
        ear = SceneObject::Create("Ear");
        ear->AddComponent<AudioListener>();
        mixer = MakeMixer();
    }
    // Gives the source an object of its own, so it can be moved or destroyed alone. It is not
    // started, which lets a test set it up first.
    AudioSource* Source(AudioClip* clip, const std::string& name = "Src") {
        auto* s = SceneObject::Create(name)->AddComponent<AudioSource>();
        s->SetClip(clip);
        return s;
    }
    CaptureAudioOutput* capture = nullptr;
    SceneObject* ear = nullptr;
    AudioMixer* mixer = nullptr;
};

// Expected left and right values at one output frame, counted from the last Clear.
struct Probe {
    std::size_t frame;
    float left;
    float right;
};
struct MixCase {
    const char* label;
    int clipFrames;
    // Runs after the clip is set and before Play, on a mixer already put back to 0 dB.
    std::function<void(AudioSource&, AudioMixer&)> setup;
    std::size_t mixFrames;
    std::vector<Probe> probes;
    bool playingAfter;
};

}  // namespace

TEST_F(AudioMix, ConstantClipThroughGainsPansAndDistances) {
    // The clip's 0.5 reaches both sides in full when nothing is set. A pan to one side silences
    // the other without raising the side that remains. Pitch 2 uses two clip frames per output
    // frame, so 4800 frames end after 2400: frame 2399 still sounds and 2400 is silent.
    const std::vector<MixCase> cases = {
        {"plain", 48000, [](AudioSource&, AudioMixer&) {}, 512, {{0, 0.5f, 0.5f}, {511, 0.5f, 0.5f}}, true},
        {"group at -6.0206 dB", 48000,
         [](AudioSource& s, AudioMixer& m) {
             s.SetOutputAudioMixerGroup(m.FindGroup("Music"));
             // 10^(-6.0206 / 20) is 0.5, which halves the clip's 0.5 to 0.25.
             m.SetFloat("MusicVolume", -6.0206f);
         },
         256, {{0, 0.25f, 0.25f}, {255, 0.25f, 0.25f}}, true},
        {"parent at -80 dB", 48000,
         [](AudioSource& s, AudioMixer& m) {
             s.SetOutputAudioMixerGroup(m.FindGroup("Music"));
             // Set on the parent, not on the source's own group: gains multiply down the tree, and
             // -80 dB counts as full silence.
             m.SetFloat("MasterVolume", -80.0f);
         },
         256, {{0, 0.0f, 0.0f}, {200, 0.0f, 0.0f}}, true},
        {"pan -1", 48000, [](AudioSource& s, AudioMixer&) { s.SetPanStereo(-1); }, 256, {{10, 0.5f, 0.0f}}, true},
        {"pan +1", 48000, [](AudioSource& s, AudioMixer&) { s.SetPanStereo(1); }, 256, {{10, 0.0f, 0.5f}}, true},
        {"pitch 2 ends at half the length", 4800, [](AudioSource& s, AudioMixer&) { s.SetPitch(2); }, 4800,
         {{0, 0.5f, 0.5f}, {2399, 0.5f, 0.5f}, {2400, 0.0f, 0.0f}, {4799, 0.0f, 0.0f}}, false},
        {"looping wraps", 1000, [](AudioSource& s, AudioMixer&) { s.SetLoop(true); }, 3000,
         {{999, 0.5f, 0.5f}, {1000, 0.5f, 0.5f}, {2999, 0.5f, 0.5f}}, true},
        {"without loop it ends", 1000, [](AudioSource&, AudioMixer&) {}, 3000, {{999, 0.5f, 0.5f}, {1000, 0, 0}},
         false},
        {"3D logarithmic at twice the minimum distance", 48000,
         [](AudioSource& s, AudioMixer&) {
             s.SetSpatialBlend(1);
             s.SetMinDistance(2);
             // Logarithmic rolloff is the minimum distance over the distance: 2 / 4 = 0.5, so 0.25
             // comes out.
             s.GetTransform()->SetPosition({0, 0, 4});
         },
         256, {{0, 0.25f, 0.25f}}, true},
        {"3D linear at mid-range", 48000,
         [](AudioSource& s, AudioMixer&) {
             s.SetSpatialBlend(1);
             s.SetRolloffMode(AudioRolloffMode::Linear);
             s.SetMinDistance(1);
             s.SetMaxDistance(11);
             // Linear rolloff falls from 1 at the minimum to 0 at the maximum: (11 - 6) / (11 - 1)
             // = 0.5.
             s.GetTransform()->SetPosition({0, 0, 6});
         },
         256, {{0, 0.25f, 0.25f}}, true},
        {"3D to the listener's right", 48000,
         [](AudioSource& s, AudioMixer&) {
             s.SetSpatialBlend(1);
             s.SetMinDistance(2);
             // At distance 2, equal to the minimum, nothing is lost, so the missing left side is
             // due to direction alone.
             s.GetTransform()->SetPosition({2, 0, 0});
         },
         256, {{0, 0.0f, 0.5f}}, true},
        {"3D with spread 180 is centred", 48000,
         [](AudioSource& s, AudioMixer&) {
             s.SetSpatialBlend(1);
             // Same place as in the case before; the spread alone brings the sound back to both
             // sides.
             s.SetSpread(180);
             s.SetMinDistance(2);
             s.GetTransform()->SetPosition({2, 0, 0});
         },
         256, {{0, 0.5f, 0.5f}}, true},
        {"spatial blend 0 ignores distance", 48000,
         [](AudioSource& s, AudioMixer&) { s.GetTransform()->SetPosition({0, 0, 400}); }, 256, {{0, 0.5f, 0.5f}},
         true},
    };
    for (const MixCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The cases share one mixer, so a volume set by an earlier one would carry over.
        mixer->SetFloat("MasterVolume", 0);
        mixer->SetFloat("MusicVolume", 0);
        auto clip = Constant(c.clipFrames);
        AudioSource* s = Source(clip.get());
        c.setup(*s, *mixer);
        s->Play();
        // Makes frame 0 of the capture the first frame of this case.
        capture->Clear();
        AudioSystem::Current().Mix(c.mixFrames);
        ASSERT_EQ(capture->Frames(), c.mixFrames);
        for (const Probe& p : c.probes) {
            EXPECT_NEAR(capture->Left(p.frame), p.left, 1e-4f) << "frame " << p.frame;
            EXPECT_NEAR(capture->Right(p.frame), p.right, 1e-4f) << "frame " << p.frame;
        }
        EXPECT_EQ(s->IsPlaying(), c.playingAfter);
        if (!c.playingAfter) {
            // A source that reaches its end is rewound, not left standing at the clip's length.
            EXPECT_EQ(s->Time(), 0.0f);
        }
        // Has to happen before the clip is freed at the end of this pass, and keeps a source still
        // playing out of the next case's sum.
        RT().DestroyImmediate(s->GetSceneObject());
    }
}

TEST_F(AudioMix, SourcesSumAndClipAtOne) {
    auto clip = Constant(48000);
    AudioSource* a = Source(clip.get(), "A");
    AudioSource* b = Source(clip.get(), "B");
    a->Play();
    b->Play();
    AudioSystem::Current().Mix(16);
    // Two sources give 0.5 + 0.5 = 1.0, just at the limit; a third would make 1.5 and is held at
    // 1.0.
    EXPECT_FLOAT_EQ(capture->Left(5), 1.0f);
    AudioSource* c = Source(clip.get(), "C");
    c->Play();
    capture->Clear();
    AudioSystem::Current().Mix(16);
    EXPECT_FLOAT_EQ(capture->Left(5), 1.0f);
    EXPECT_FLOAT_EQ(capture->Right(15), 1.0f);
}

TEST_F(AudioMix, ResamplesByClipRateTimesPitchWithInterpolation) {
    // A ramp at 24 kHz: each output frame moves half a clip frame.
    auto ramp = std::make_unique<AudioClip>("Ramp", 1, 24000, std::vector<float>{0.0f, 0.2f, 0.4f, 0.6f});
    AudioSource* s = Source(ramp.get());
    s->Play();
    AudioSystem::Current().Mix(8);
    // The step is 24000 / 48000 = 0.5 clip frames. Output frame 1 lies halfway between 0.0 and
    // 0.2, giving 0.1. Frame 7 lies at 3.5, past the last sample with nothing to blend towards, so
    // 0.6 is held. The position then reaches 4, the clip's length, and the source stops.
    const float expected[] = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.6f};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(capture->Left(static_cast<std::size_t>(i)), expected[i], 1e-5f) << i;
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioMix, PlayStartsAtTimeAndStopOrAnotherClipRewinds) {
    auto clip = Constant(48000);
    auto other = Constant(48000);
    AudioSource* s = Source(clip.get());
    s->SetTime(0.5f);
    s->Play();
    AudioSystem::Current().Mix(4800);
    // 4800 frames at 48 kHz are 0.1 s, added to the start at 0.5 s.
    EXPECT_NEAR(s->Time(), 0.6f, 1e-4f);
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(s->Time(), 0.0f);
    s->Play();
    s->SetClip(clip.get());  // the same clip changes nothing
    EXPECT_TRUE(s->IsPlaying());
    s->SetClip(other.get());
    EXPECT_FALSE(s->IsPlaying());
    s->SetPitch(-3);
    // A negative pitch is held at 0; clips do not play backwards.
    EXPECT_EQ(s->Pitch(), 0.0f);
    s->SetClip(nullptr);
    // Play without a clip does nothing, so the source does not count as playing.
    s->Play();
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioMix, WithoutAListenerTheOutputIsSilentAndSourcesStillAdvance) {
    RT().DestroyImmediate(ear);
    auto clip = Constant(480);
    AudioSource* s = Source(clip.get());
    s->Play();
    // Twice the clip's length: the source must run out although nobody hears it.
    AudioSystem::Current().Mix(960);
    EXPECT_FLOAT_EQ(capture->Left(0), 0.0f);
    EXPECT_FALSE(s->IsPlaying());
    // A second listener hears once it is the first enabled one.
    auto* l2 = SceneObject::Create("Ear2")->AddComponent<AudioListener>();
    l2->SetEnabled(false);
    EXPECT_EQ(AudioSystem::Current().ActiveListener(), nullptr);
    l2->SetEnabled(true);
    EXPECT_EQ(AudioSystem::Current().ActiveListener(), l2);
}

TEST_F(AudioMix, RunsEachFrameOverTheUnscaledDeltaCarryingFractions) {
    auto clip = Constant(48000);
    Source(clip.get())->Play();
    // A stopped time scale shows that sound follows unscaled time and goes on during a pause.
    Time::SetTimeScale(0.0f);
    RT().Step(1.0 / 60.0);  // 800 frames
    EXPECT_EQ(capture->Frames(), 800u);
    RT().Step(0.0001);  // 4.8 frames: 4 now, 0.8 carried
    RT().Step(0.0001);
    // The second short step adds 4.8 to the carried 0.8, giving 5.6, of which 5 are mixed: 800 + 4
    // + 5 = 809. Dropping fractions would give 808.
    EXPECT_EQ(capture->Frames(), 809u);
}

TEST_F(AudioMix, MixesAfterTheEndOfFrameRoutines) {
    struct Starter : Component {};
    auto clip = Constant(48000);
    AudioSource* s = Source(clip.get());
    auto* starter = SceneObject::Create("Starter")->AddComponent<Starter>();
    // The source is passed as a parameter, not captured: the lambda object is gone after this
    // statement, while the coroutine keeps its own copy of the parameter.
    StartRoutine(*starter, [](AudioSource* src) -> Routine {
        co_await WaitForEndOfFrame();
        src->Play();
    }(s));
    RT().Step(1.0 / 60.0);
    ASSERT_EQ(capture->Frames(), 800u);
    // Sound from the very first frame shows that the routine's Play came before this step's mix.
    EXPECT_FLOAT_EQ(capture->Left(0), 0.5f);
}

TEST(AudioMixer, ParametersByNameAndGroupTree) {
    AudioMixer* m = MakeMixer();
    float v = 1;
    EXPECT_TRUE(m->GetFloat("MusicVolume", v));
    EXPECT_EQ(v, 0.0f);
    EXPECT_FALSE(m->SetFloat("Nope", 3));
    EXPECT_FALSE(m->GetFloat("Nope", v));
    // NaN is refused, as it would spread through the gain into the samples.
    EXPECT_FALSE(m->SetFloat("MusicVolume", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_TRUE(m->SetFloat("MusicVolume", -20));
    EXPECT_TRUE(m->SetFloat("MasterVolume", -6.0206f));
    // Music's -20 dB is 0.1 and Master's -6.0206 dB is 0.5, together 0.05. Sfx has no change of
    // its own and gets Master's 0.5.
    EXPECT_NEAR(m->FindGroup("Music")->Gain(), 0.05f, 1e-4f);
    EXPECT_NEAR(m->FindGroup("Sfx")->Gain(), 0.5f, 1e-4f);
    EXPECT_EQ(m->FindGroup("Music")->Parent(), m->Master());
    EXPECT_EQ(m->FindGroup("Nope"), nullptr);
    // The formula would give 0.0001 at -80 dB; from there down the gain is exactly 0.
    EXPECT_EQ(AudioMixer::DbToGain(-80.0f), 0.0f);
    EXPECT_EQ(AudioMixer::DbToGain(-120.0f), 0.0f);
}
