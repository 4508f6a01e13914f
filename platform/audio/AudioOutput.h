#pragma once
#include <cstddef>
#include <span>
#include <vector>

namespace Platform {

// Where the mix goes: 48 kHz interleaved stereo float, one block at a time, from the main thread.
class IAudioOutput {
public:
    virtual ~IAudioOutput() = default;
    virtual void Write(std::span<const float> interleaved) = 0;
};

// Discards the mix; headless runs use it.
class SilentAudioOutput final : public IAudioOutput {
public:
    void Write(std::span<const float> interleaved) override { frames_ += interleaved.size() / 2; }
    std::size_t Frames() const { return frames_; }

private:
    std::size_t frames_ = 0;
};

// Keeps everything mixed, for tests to read.
class CaptureAudioOutput final : public IAudioOutput {
public:
    void Write(std::span<const float> interleaved) override {
        samples_.insert(samples_.end(), interleaved.begin(), interleaved.end());
    }
    std::size_t Frames() const { return samples_.size() / 2; }
    float Left(std::size_t frame) const { return samples_[2 * frame]; }
    float Right(std::size_t frame) const { return samples_[2 * frame + 1]; }
    const std::vector<float>& Samples() const { return samples_; }
    void Clear() { samples_.clear(); }

private:
    std::vector<float> samples_;
};

}  // namespace Platform
