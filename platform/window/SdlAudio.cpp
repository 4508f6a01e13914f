/*
 * Opens the default sound device and pushes the mixed stereo floats into SDL's queue, which SDL
 * plays on its own thread. Open starts SDL's audio part and the destructor stops it again, so the
 * two must stay paired.
 */
#include "platform/window/SdlAudio.h"

#include <SDL2/SDL.h>

namespace Platform {
namespace {
constexpr int kRate = 48000;
// 48000 / 5 = 9600 frames of two 4-byte floats: 76800 bytes.
constexpr Uint32 kMaxQueuedBytes = kRate / 5 * 2 * sizeof(float);
}  // namespace

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open(std::string& why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = std::string("SDL cannot start its sound: ") + SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    SDL_AudioSpec have{};
    // The last 0 allows no format changes: SDL converts for the device, so Write can queue
    // `want`'s format.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        why = std::string("no sound device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudioOutput> out(new SdlAudioOutput());
    out->device_ = device;
    // SDL opens devices paused.
    SDL_PauseAudioDevice(device, 0);
    return out;
}

SdlAudioOutput::~SdlAudioOutput() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::Write(std::span<const float> interleaved) {
    if (interleaved.empty()) return;
    if (SDL_GetQueuedAudioSize(device_) > kMaxQueuedBytes) {
        // Two samples make one frame.
        dropped_ += interleaved.size() / 2;
        return;
    }
    SDL_QueueAudio(device_, interleaved.data(), static_cast<Uint32>(interleaved.size_bytes()));
}

}  // namespace Platform
