/*
 * Mixes the playing sources into stereo blocks and passes them to the output at the end of each
 * frame. FrameEnd turns elapsed time into a number of output frames, Mix splits that into blocks,
 * and MixBlock adds each source into the shared block_ buffer, resampling its clip on the way.
 * GainsOf works out left and right volume once per source and block. Sources and listeners are
 * held as plain pointers, so they must be removed before they are destroyed.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/Routine.h"
#include "platform/Runtime.h"
#include "platform/Transform.h"
#include "platform/audio/AudioSource.h"

namespace Platform {
namespace {

struct Gains {
    float left = 0;
    float right = 0;
};

// Balance pan: the far side fades, the near side stays whole.
Gains Balance(float pan) { return {std::min(1.0f, 1.0f - pan), std::min(1.0f, 1.0f + pan)}; }

Gains GainsOf(const AudioSource& s, const AudioListener* listener) {
    if (!listener) return {};
    float gain = s.Volume();
    if (const AudioMixerGroup* group = s.OutputAudioMixerGroup()) gain *= group->Gain();
    if (gain == 0.0f) return {};
    const Gains flat = Balance(s.PanStereo());
    const float blend = s.SpatialBlend();
    if (blend <= 0.0f) return {flat.left * gain, flat.right * gain};

    const Transform* ear = listener->GetTransform();
    const Vector3 rel = s.GetTransform()->Position() - ear->Position();
    const float d = rel.Magnitude();
    const float minD = s.MinDistance();
    // Raised to the minimum when set below it, since std::clamp needs its bounds in order.
    const float maxD = std::max(s.MaxDistance(), minD);
    const float dc = std::clamp(d, minD, maxD);
    float att = 1.0f;
    if (s.RolloffMode() == AudioRolloffMode::Logarithmic) {
        // With a minimum of 1, a distance of 4 gives 0.25. Past the maximum the level stops
        // falling but does not reach 0: 1 / 500 = 0.002 with the default distances.
        att = dc > 0.0f ? minD / dc : 1.0f;
    } else if (maxD > minD) {
        // Custom takes this straight line too. From 1 to 11, a distance of 6 gives 0.5, and
        // anything past 11 is silent. When both distances are equal, the attenuation stays 1.
        att = 1.0f - (dc - minD) / (maxD - minD);
    }
    float pan3 = 0.0f;
    if (d > 1e-6f && s.Spread() < 180.0f) {
        // The x of the direction in the listener's space is the pan, and spread narrows it: 90
        // degrees halves it. The distance test above keeps the division away from 0 when source
        // and listener coincide.
        pan3 = ear->InverseTransformDirection(rel / d).x * (1.0f - s.Spread() / 180.0f);
    }
    const Gains pos = Balance(pan3);
    return {gain * ((1.0f - blend) * flat.left + blend * att * pos.left),
            gain * ((1.0f - blend) * flat.right + blend * att * pos.right)};
}

}  // namespace

AudioSystem::AudioSystem(Runtime& rt) : rt_(rt), output_(std::make_unique<SilentAudioOutput>()) {
    // The mix runs last: after the end-of-frame routines, whose scheduler hooks in first.
    rt_.Service<RoutineScheduler>();
    rt_.AddStageHandler(FrameStage::EndOfFrame, [this] { FrameEnd(); });
}

AudioSystem& AudioSystem::Current() { return Runtime::Get().Service<AudioSystem>(); }

void AudioSystem::SetOutput(std::unique_ptr<IAudioOutput> output) {
    // output_ is never left null, because Mix writes to it without a check.
    output_ = output ? std::move(output) : std::make_unique<SilentAudioOutput>();
}

void AudioSystem::FrameEnd() {
    carry_ += static_cast<double>(rt_.TimeData().unscaledDeltaTime) * kSampleRate;
    // A delta of about 0.0167 s makes 801.6 frames: 801 are mixed and 0.6 is carried. The small
    // addition lets a rounded 799.9999999 count as 800; the carry could then fall just below 0,
    // hence the max on the next line.
    const double whole = std::floor(carry_ + 1e-6);
    carry_ = std::max(0.0, carry_ - whole);
    if (whole >= 1.0) Mix(static_cast<std::size_t>(whole));
}

AudioListener* AudioSystem::ActiveListener() const {
    for (AudioListener* l : listeners_)
        if (l->IsActiveAndEnabled()) return l;
    return nullptr;
}

void AudioSystem::Mix(std::size_t frames) {
    const AudioListener* listener = ActiveListener();
    while (frames > 0) {
        // 800 frames go out as 256, 256, 256 and 32, so an output must accept blocks of different
        // sizes.
        const std::size_t n = std::min(frames, kBlockFrames);
        MixBlock(n, listener);
        output_->Write(std::span<const float>(block_.data(), n * kChannels));
        frames -= n;
    }
}

void AudioSystem::MixBlock(std::size_t frames, const AudioListener* listener) {
    std::fill(block_.begin(), block_.begin() + static_cast<std::ptrdiff_t>(frames * kChannels), 0.0f);
    for (AudioSource* s : sources_) {
        if (!s->IsPlaying() || !s->IsActiveAndEnabled()) continue;
        const AudioClip* clip = s->Clip();
        if (!clip || clip->Samples() == 0) {
            // The clip may have gone or be empty while the source is marked as playing; this ends
            // playback before any sample is read.
            s->EndOfClip();
            continue;
        }
        const Gains g = GainsOf(*s, listener);
        const float* data = clip->Data().data();
        const std::size_t ch = static_cast<std::size_t>(clip->Channels());
        const std::size_t total = static_cast<std::size_t>(clip->Samples());
        const double length = static_cast<double>(total);
        // Clip frames per output frame: a 44100 Hz clip at pitch 1 advances by 0.91875.
        const double step = static_cast<double>(clip->Frequency()) / kSampleRate * s->Pitch();
        const bool loop = s->Loop();
        // Without a listener or volume the samples are skipped but the position still moves, so a
        // muted sound keeps its time and ends when it should.
        const bool audible = g.left != 0.0f || g.right != 0.0f;
        double pos = s->Position();
        bool ended = false;
        float* out = block_.data();
        for (std::size_t k = 0; k < frames; ++k) {
            if (audible) {
                const std::size_t i0 = static_cast<std::size_t>(pos);
                std::size_t i1 = i0 + 1;
                // The last frame has no successor: a loop blends into its first frame to avoid a
                // click, and other sounds hold the last one.
                if (i1 >= total) i1 = loop ? 0 : i0;
                const float frac = static_cast<float>(pos - static_cast<double>(i0));
                const float* a = data + i0 * ch;
                const float* b = data + i1 * ch;
                const float l = a[0] + (b[0] - a[0]) * frac;
                // Mono goes to both sides; channels after the second are not heard.
                const float r = ch > 1 ? a[1] + (b[1] - a[1]) * frac : l;
                out[2 * k] += l * g.left;
                out[2 * k + 1] += r * g.right;
            }
            pos += step;
            if (pos >= length) {
                if (loop) {
                    // A remainder instead of one subtraction, since a high pitch can pass a short
                    // clip more than once in a step: 250.5 in a clip of 100 frames becomes 50.5.
                    pos = std::fmod(pos, length);
                } else {
                    ended = true;
                    break;
                }
            }
        }
        if (ended) {
            s->EndOfClip();
        } else {
            s->SetPosition(pos);
        }
    }
    // Clamped after all sources are added, as several loud ones together can exceed 1.
    for (std::size_t i = 0; i < frames * kChannels; ++i) block_[i] = std::clamp(block_[i], -1.0f, 1.0f);
}

void AudioSystem::Add(AudioSource* source) {
    // A source listed twice would be mixed twice and run at double speed.
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}
void AudioSystem::Remove(AudioSource* source) { std::erase(sources_, source); }
void AudioSystem::Add(AudioListener* listener) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) listeners_.push_back(listener);
}
void AudioSystem::Remove(AudioListener* listener) { std::erase(listeners_, listener); }

}  // namespace Platform
