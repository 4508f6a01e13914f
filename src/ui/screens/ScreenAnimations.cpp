/*
 * Turns show and exit requests into clips played by name, and reports progress from two things
 * together: the direction last begun and whether the clip player is playing. The direction stays
 * set when a clip runs out, so the player's stop is what ends the tween.
 */
#include "ui/screens/ScreenAnimations.h"

#include "platform/Log.h"
#include "platform/SceneObject.h"

void ScreenAnimations::OnCreate() {
    Component::OnCreate();
    _animation.Reset(GetComponent<Platform::ClipPlayer>());
}

Platform::ClipPlayer* ScreenAnimations::Player() const {
    if (Platform::ClipPlayer* player = _animation.Get()) return player;
    if (!IsCreated()) _animation.Reset(GetComponent<Platform::ClipPlayer>());
    if (Platform::ClipPlayer* player = _animation.Get()) return player;
    // The tweening queries come through here repeatedly, so the flag keeps one missing player from
    // filling the log.
    if (!_reportedMissing) {
        _reportedMissing = true;
        Platform::Log::Error(std::string(LOG_TAG) + "No clip player on " + Name(), this);
    }
    return nullptr;
}

bool ScreenAnimations::_pIsTweeningIn() const {
    // Without this test a running exit clip would count as a show.
    if (_animState != EAnimState::SHOW) return false;
    const Platform::ClipPlayer* player = Player();
    return player && player->IsPlaying();
}

bool ScreenAnimations::_pIsTweeningOut() const {
    if (_animState != EAnimState::EXIT) return false;
    const Platform::ClipPlayer* player = Player();
    return player && player->IsPlaying();
}

void ScreenAnimations::BeginAutoTweenIn() {
    _animState = EAnimState::SHOW;
    if (Platform::ClipPlayer* player = Player()) player->Play(_showScreenAnimID);
}

void ScreenAnimations::BeginAutoTweenOut() {
    _animState = EAnimState::EXIT;
    if (Platform::ClipPlayer* player = Player()) player->Play(_exitScreenAnimID);
}

void ScreenAnimations::ForceEndTween() {
    _animState = EAnimState::NULL_;
    if (Platform::ClipPlayer* player = Player()) player->Stop();
}
