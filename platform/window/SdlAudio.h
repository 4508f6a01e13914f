#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/audio/AudioOutput.h"

namespace Platform {

// The mix played on the default sound device through SDL2. Blocks are queued as the frames mix
// them; a queue past a fifth of a second (frames running ahead of the clock) drops the block, so
// sound never lags the game.
class SdlAudioOutput final : public IAudioOutput {
public:
    // None, with the reason, when SDL has no sound device to give.
    static std::unique_ptr<SdlAudioOutput> Open(std::string& why);
    ~SdlAudioOutput() override;

    void Write(std::span<const float> interleaved) override;
    std::size_t DroppedFrames() const { return dropped_; }

private:
    SdlAudioOutput() = default;
    std::uint32_t device_ = 0;
    std::size_t dropped_ = 0;
};

}  // namespace Platform
