/*
 * Play restarts the clock and OnFrame adds the frame's delta time until the duration is reached,
 * which ends the effect. While looping the clock stands still, so only Stop or OnDisable ends it.
 */
#include "platform/graphics/ParticleSystem.h"

#include "platform/Runtime.h"

namespace Platform {

void ParticleSystem::OnCreate() {
    Component::OnCreate();
    if (playOnCreate_) Play();
}

void ParticleSystem::Play() {
    playing_ = true;
    elapsed_ = 0;
    ++plays_;
}

void ParticleSystem::Stop() {
    ++stops_;
    playing_ = false;
}

void ParticleSystem::OnFrame() {
    if (!playing_ || loop_) return;
    elapsed_ += Runtime::Get().TimeData().deltaTime;
    if (elapsed_ >= duration_) playing_ = false;
}

void ParticleSystem::OnDisable() {
    playing_ = false;  // an effect on an object switched off is cleared
    Component::OnDisable();
}

}  // namespace Platform
