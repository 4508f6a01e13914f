// The software mixer: 32 voices (2D and 3D, pitches other than 1, several groups) mixing one
// second of 48 kHz stereo per iteration; reported as a multiple of real time, with the heap
// allocations made while mixing (there should be none).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "support/CountingAllocator.h"

namespace {
using namespace Platform;

constexpr int kVoices = 32;

struct MixScene {
    Runtime rt;
    std::vector<std::unique_ptr<AudioClip>> clips;

    MixScene() {
        auto* mixer = Resources::CreateDataAsset<AudioMixer>();
        mixer->_groups = {{"Master", ""}, {"Music", "Master"}, {"SFX", "Master"}, {"Game", "SFX"}, {"GUI", "SFX"}};
        mixer->_exposedParameters = {{"MasterVolume", "Master", -1}, {"SFXVolume", "SFX", -3}, {"GameVolume", "Game", -6}};
        const char* groups[] = {"Music", "Game", "GUI", "SFX"};
        SceneObject::Create("Ear")->AddComponent<AudioListener>();
        for (int v = 0; v < kVoices; ++v) {
            // Clips of a few seconds at 22,050 Hz, mono and stereo, as the game ships.
            const int channels = v % 3 == 0 ? 2 : 1;
            std::vector<float> data(static_cast<std::size_t>(22050 * 3 * channels));
            for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<float>((i * 37 + v) % 200) / 200.0f - 0.5f;
            clips.push_back(std::make_unique<AudioClip>("Voice", channels, 22050, std::move(data)));
            auto* s = SceneObject::Create("Voice")->AddComponent<AudioSource>();
            s->SetClip(clips.back().get());
            s->SetLoop(true);
            s->SetPitch(0.8f + 0.03f * static_cast<float>(v));
            s->SetVolume(0.2f);
            s->SetPanStereo(static_cast<float>(v % 5) / 2.0f - 1.0f);
            s->SetOutputAudioMixerGroup(mixer->FindGroup(groups[v % 4]));
            if (v % 2 == 1) {
                s->SetSpatialBlend(1);
                s->SetRolloffMode(v % 4 == 1 ? AudioRolloffMode::Logarithmic : AudioRolloffMode::Linear);
                s->SetMaxDistance(50);
                s->GetTransform()->SetPosition({static_cast<float>(v) - 16, 0, 5});
            }
            s->Play();
        }
    }
};

void BM_Mix32VoicesOneSecond(benchmark::State& state) {
    MixScene scene;
    AudioSystem& audio = AudioSystem::Current();
    audio.Mix(AudioSystem::kSampleRate);  // warm
    const long before = Bench::Allocations();
    audio.Mix(AudioSystem::kSampleRate);
    state.counters["allocs_per_second_mixed"] = static_cast<double>(Bench::Allocations() - before);
    for (auto _ : state) audio.Mix(AudioSystem::kSampleRate);
    // Seconds of sound per second of work.
    state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Mix32VoicesOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
