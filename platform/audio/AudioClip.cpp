/*
 * Loads WAV files through SDL and keeps them as float samples in memory, so the mixer can read any
 * clip the same way. FromWavFile has SDL parse the file, passes the raw bytes to DecodeInto for
 * scaling to about -1..1, and hands the result to the constructor. The constructor is where the
 * data becomes consistent: channel count and rate are at least 1 and the sample count is a whole
 * number of frames. It also reports the clip to LoadedAssets with a callback for its size.
 */
#include "platform/audio/AudioClip.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <cstring>

#include "platform/Log.h"
#include "platform/assets/LoadedAssets.h"
#include "platform/reflection/Registry.h"

namespace Platform {

const char* AudioClipLoadTypeName(AudioClipLoadType type) {
    switch (type) {
        case AudioClipLoadType::DecompressOnLoad: return "DecompressOnLoad";
        case AudioClipLoadType::CompressedInMemory: return "CompressedInMemory";
        case AudioClipLoadType::Streaming: return "Streaming";
    }
    return "?";
}

namespace {

bool DecodeInto(const Uint8* bytes, Uint32 length, SDL_AudioFormat format, std::vector<float>& out) {
    // SDL has already expanded ADPCM, A-law and µ-law to 16-bit and 24-bit PCM to 32-bit, so those
    // encodings need no case here.
    switch (format) {
        case AUDIO_U8:
            out.resize(length);
            // Unsigned 8-bit sound is centred on 128: byte 0 gives -1, 128 gives 0 and 255 gives
            // about 0.992.
            for (Uint32 i = 0; i < length; ++i) out[i] = (static_cast<float>(bytes[i]) - 128.0f) / 128.0f;
            return true;
        case AUDIO_S16LSB: {
            // Integer division drops a trailing odd byte, so the loop stays inside the buffer.
            const std::size_t n = length / 2;
            out.resize(n);
            for (std::size_t i = 0; i < n; ++i) {
                std::int16_t v;
                std::memcpy(&v, bytes + 2 * i, 2);
                out[i] = static_cast<float>(v) / 32768.0f;
            }
            return true;
        }
        case AUDIO_S32LSB: {
            const std::size_t n = length / 4;
            out.resize(n);
            for (std::size_t i = 0; i < n; ++i) {
                std::int32_t v;
                std::memcpy(&v, bytes + 4 * i, 4);
                // A float cannot hold every 32-bit integer, so the division runs in double and
                // rounding happens once, at the end.
                out[i] = static_cast<float>(static_cast<double>(v) / 2147483648.0);
            }
            return true;
        }
        case AUDIO_F32LSB: {
            const std::size_t n = length / 4;
            out.resize(n);
            for (std::size_t i = 0; i < n; ++i) {
                float v;
                std::memcpy(&v, bytes + 4 * i, 4);
                // A NaN or infinity in the file becomes silence; otherwise it would spread through
                // the sums of the mix.
                out[i] = std::isfinite(v) ? v : 0.0f;
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> samples)
    : channels_(channels), frequency_(frequency), data_(std::move(samples)) {
    SetName(std::move(name));
    if (channels_ < 1 || frequency_ < 1) {
        Log::Error("[AudioClip] \"" + Name() + "\": channels " + std::to_string(channels_) + " and rate " +
                   std::to_string(frequency_) + " must be at least 1");
        if (channels_ < 1) channels_ = 1;
        if (frequency_ < 1) frequency_ = 1;
    }
    // This has to follow the correction of channels_, since a modulo by 0 is undefined. Five
    // samples in stereo leave a remainder of 1 and are cut to four, two whole frames.
    data_.resize(data_.size() - data_.size() % static_cast<std::size_t>(channels_));
    LoadedAssets::Track(*this, AssetKind::AudioClip, [this] { return MemorySize(); });
}

std::unique_ptr<AudioClip> AudioClip::FromWavFile(const std::string& path, std::string name) {
    // A short data chunk is a broken file, not a shorter sound.
    SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "verystrict");
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (rw == nullptr) {
        Log::Error("[AudioClip] Failed to read \"" + path + "\": " + SDL_GetError());
        return nullptr;
    }
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The argument 1 makes SDL close rw on failure too, so no return path below has to.
    if (SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length) == nullptr) {
        Log::Error("[AudioClip] \"" + path + "\" is not a WAV file that can be decoded: " + SDL_GetError());
        return nullptr;
    }
    std::vector<float> samples;
    const bool known = DecodeInto(buffer, length, spec.format, samples);
    // The samples are already copied out, so freeing here covers both the refusal and the success
    // below.
    SDL_FreeWAV(buffer);
    if (!known || spec.channels < 1 || spec.freq < 1) {
        Log::Error("[AudioClip] \"" + path + "\" has a sample format that cannot be decoded");
        return nullptr;
    }
    return std::make_unique<AudioClip>(std::move(name), spec.channels, spec.freq, std::move(samples));
}

}  // namespace Platform

// No fields a file sets: clips come from WAV files; registered so references have a type.
PLATFORM_REGISTER(Platform::AudioClip, Platform::Object, );
