#pragma once
#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/audio/AudioOutput.h"

namespace Platform {

class AudioListener;
class AudioSource;
class Runtime;

// The current runtime's software mixer: 48 kHz stereo float, run last in every frame over that
// frame's unscaled delta (fractions of a frame carried to the next), into the output.
class AudioSystem {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;
    // Gains change only between blocks.
    static constexpr std::size_t kBlockFrames = 256;

    explicit AudioSystem(Runtime& rt);
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The current runtime's mixer (made on first use).
    static AudioSystem& Current();

    // The silent output unless another is set; none puts the silent one back.
    void SetOutput(std::unique_ptr<IAudioOutput> output);
    IAudioOutput& Output() { return *output_; }

    // Mixes `frames` output frames now.
    void Mix(std::size_t frames);

    // The listener that hears: the first active and enabled one.
    AudioListener* ActiveListener() const;

    void Add(AudioSource* source);
    void Remove(AudioSource* source);
    void Add(AudioListener* listener);
    void Remove(AudioListener* listener);
    const std::vector<AudioSource*>& Sources() const { return sources_; }

private:
    void FrameEnd();
    void MixBlock(std::size_t frames, const AudioListener* listener);

    Runtime& rt_;
    std::unique_ptr<IAudioOutput> output_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
    std::array<float, kBlockFrames * kChannels> block_{};
    double carry_ = 0.0;
};

}  // namespace Platform
