#include "game/screens/ScreenGame.h"

#include <algorithm>
#include <cmath>

#include "platform/Transform.h"
#include "platform/device/Device.h"
#include "platform/graphics/Camera.h"
#include "platform/tween/Tweens.h"

Platform::Vector3 ScreenGame::_pCoinPosition() const {
    return _coinsRect ? _coinsRect->GetTransform()->Position() : Platform::Vector3();
}

void ScreenGame::Pulse(Platform::Transform* target) {
    if (!target) return;
    Platform::Tweens& tweens = Platform::Tweens::Current();
    tweens.Kill(target);
    target->SetLocalScale(Platform::Vector3(1, 1, 1));
    tweens.PunchScale(target, Platform::Vector3(0.25f, 0.25f, 0.25f), 0.25f, 10, 1.0f);
}

void ScreenGame::PulseCoins() {
    if (_coinsRect) Pulse(_coinsRect->GetTransform());
}

void ScreenGame::PulseHelpers() {
    if (_helpersRect) Pulse(_helpersRect->GetTransform());
}

Platform::Vector3 ScreenGame::WorldToScreenPointProjected(const Platform::Camera& camera,
                                                          const Platform::Vector3& worldPos) {
    const Platform::Transform* t = camera.GetTransform();
    const Platform::Vector3 forward = t->Forward();
    const Platform::Vector3 toPoint = worldPos - t->Position();
    const float a = Platform::Vector3::Dot(forward, toPoint);
    Platform::Vector3 p = worldPos;
    if (a < 0) {
        p = worldPos - forward * (a * 1.01f);
    } else if (a == 0) {
        // On the camera plane the move above is nothing and the point has no finite screen
        // point: it goes just in front, as a point just behind would.
        p = worldPos + forward * 0.01f;
    }
    return camera.WorldToScreenPoint(p);
}

Platform::Vector3 ScreenGame::ScreenPointEdgeClamp(const Platform::Vector3& screenPos, float edgeBuffer,
                                                   float& angleDeg, bool& onScreen) {
    const float width = static_cast<float>(Platform::Screen::Width());
    const float height = static_cast<float>(Platform::Screen::Height());
    if (screenPos.x > 0 && screenPos.x < width && screenPos.y > 0 && screenPos.y < height) {
        angleDeg = 0;
        onScreen = true;
        return screenPos;
    }
    onScreen = false;
    const float cx = width * 0.5f;
    const float cy = height * 0.5f;
    float nx = screenPos.x - cx;
    float ny = screenPos.y - cy;
    const float length = std::sqrt(nx * nx + ny * ny);
    if (length > 0) {
        nx /= length;
        ny /= length;
    }
    const float theta = std::atan2(nx, ny);
    const float d = std::min(std::fabs((cy - edgeBuffer) / std::cos(theta)),
                             std::fabs((cx - edgeBuffer) / std::cos(theta + 1.5707964f)));
    angleDeg = theta * 57.29578f;
    return Platform::Vector3(cx + nx * d, cy + ny * d, screenPos.z);
}
