#pragma once
#include "platform/math/Vector3.h"
#include "platform/ui/RectTransform.h"
#include "ui/screens/ScreenBase.h"

namespace Platform {
class Camera;
}

// The HUD shown during play: the coin balance, the resource slots, the free helpers and the
// edge indicators toward helpers asking for help.
class ScreenGame : public ScreenBaseT<ScreenGame> {
    PLATFORM_REFLECT(ScreenGame, ScreenBase,
        f.Field("_coinsRect", &ScreenGame::_coinsRect);
        f.Field("_helpersRect", &ScreenGame::_helpersRect));

    Platform::Ref<Platform::RectTransform> _coinsRect;
    Platform::Ref<Platform::RectTransform> _helpersRect;

    // World position of the coin counter; the zero vector without one.
    Platform::Vector3 _pCoinPosition() const;

    void PulseCoins();
    void PulseHelpers();
    // Stops the target's tweens, resets its scale and punches it by a quarter.
    static void Pulse(Platform::Transform* target);

    // The screen point of a world point; a point beside or behind the camera is first moved
    // just in front of the camera plane, so it projects toward its own side.
    static Platform::Vector3 WorldToScreenPointProjected(const Platform::Camera& camera, const Platform::Vector3& worldPos);
    // The point itself when strictly inside the screen; otherwise the point on the screen's edge
    // (less the buffer) toward it from the centre, with its direction in degrees from up toward right.
    static Platform::Vector3 ScreenPointEdgeClamp(const Platform::Vector3& screenPos, float edgeBuffer, float& angleDeg,
                                                  bool& onScreen);
};
