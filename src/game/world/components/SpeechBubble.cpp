/*
 * Animates the bubble towards its status instead of switching it. Show and Hide set the status;
 * OnLateFrame reads it each frame, turns the bubble to the camera's forward direction and moves
 * alpha and scale one step up or down.
 */
#include "game/world/components/SpeechBubble.h"

#include <algorithm>

#include "platform/Reset.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/graphics/Camera.h"

PLATFORM_REGISTER_ENUM(SpeechBubble::DisplayStatus, Hidden, Showing);

bool SpeechBubble::_hideAll = false;
Platform::Ref<SpeechBubble> SpeechBubble::_closestBubble;

namespace {
[[maybe_unused]] const bool kReset = Platform::ResetRegistry::Add([] {
    SpeechBubble::_hideAll = false;
    SpeechBubble::_closestBubble.Reset();
});
}

void SpeechBubble::OnCreate() {
    Platform::Component::OnCreate();
    // Starts invisible and at no size, so the first Show grows from nothing.
    if (Platform::CanvasGroup* g = _canvasGroup.Get()) g->SetAlpha(0);
    GetTransform()->SetLocalScale(Platform::Vector3::Zero());
}

void SpeechBubble::Hide() {
    _displayStatus = DisplayStatus::Hidden;
    // Another bubble's place as the closest is left alone.
    if (_closestBubble.Get() == this) _closestBubble.Reset();
}

void SpeechBubble::SetExchangeSourceSprite(Platform::Sprite* exchange) {
    if (Platform::Image* img = _srcImg.Get()) img->SetSprite(exchange);
}

void SpeechBubble::OnLateFrame() {
    Platform::Transform* t = GetTransform();
    if (Platform::Camera* cam = Platform::Camera::Main()) t->SetForward(cam->GetTransform()->Forward());
    const float dt = Platform::Time::DeltaTime();
    // _hideAll wins over Showing but leaves the status as it is, so shown bubbles come back once
    // it is cleared.
    const float sign = (_displayStatus == DisplayStatus::Hidden || _hideAll) ? -1.0f : 1.0f;
    if (Platform::CanvasGroup* g = _canvasGroup.Get()) g->SetAlpha(std::clamp(g->Alpha() + sign * FADE_RATE * dt, 0.0f, 1.0f));
    const float scale = std::clamp(t->LocalScale().x + sign * SCALE_RATE * dt, 0.0f, 1.0f);
    t->SetLocalScale(Platform::Vector3(scale, scale, scale));
}
