#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Object.h"

namespace Platform {

enum class AudioClipLoadType { DecompressOnLoad = 0, CompressedInMemory = 1, Streaming = 2 };
// "DecompressOnLoad", "CompressedInMemory", "Streaming".
const char* AudioClipLoadTypeName(AudioClipLoadType type);

// Decoded sound: float samples, interleaved by channel, at the file's own rate.
class AudioClip : public Object {
public:
    AudioClip() : AudioClip("", 1, 48000, {}) {}
    // A channel count or rate below 1 is bad input: logged and taken as 1 (the samples are
    // trimmed to whole frames).
    AudioClip(std::string name, int channels, int frequency, std::vector<float> samples);

    // Decodes a WAV file (PCM, float, ADPCM, A-law, µ-law); none, with an error naming the file,
    // when it cannot be read or decoded. A data chunk shorter than its header says is refused.
    static std::unique_ptr<AudioClip> FromWavFile(const std::string& path, std::string name);

    int Channels() const { return channels_; }
    int Frequency() const { return frequency_; }
    // Frames: samples per channel.
    int Samples() const { return static_cast<int>(data_.size() / static_cast<std::size_t>(channels_)); }
    // Seconds.
    float Length() const { return static_cast<float>(Samples()) / static_cast<float>(frequency_); }
    AudioClipLoadType LoadType() const { return AudioClipLoadType::DecompressOnLoad; }
    const std::vector<float>& Data() const { return data_; }
    std::int64_t MemorySize() const { return static_cast<std::int64_t>(data_.size() * sizeof(float)); }

private:
    int channels_;
    int frequency_;
    std::vector<float> data_;
};

}  // namespace Platform
