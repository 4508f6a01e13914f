#pragma once
#include "core/pools/PrefabPool.h"
#include "game/screens/ScreenLayerEffects.h"
#include "platform/Callback.h"
#include "platform/Component.h"
#include "platform/Routine.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

// One flying icon of the effects layer: a delay, an optional rise, then one jump to its
// destination; on landing its arrival runs and it goes back to the layer's pool of its type.
class UIFromToMover : public Platform::Component, public PrefabPool::IPoolCallbacks {
    PLATFORM_REFLECT(UIFromToMover, Platform::Component, f.Field("_image", &UIFromToMover::_image);
                     f.Field("_pfx", &UIFromToMover::_pfx));

    Platform::Ref<Platform::Image> _image;
    // Played where the icon lands; optional.
    Platform::Ref<Platform::ParticleSystem> _pfx;
    Platform::Ref<Platform::RectTransform> _rect;
    Platform::Sequence _sequence;
    float _rightAmount = 0;
    // The pause between the start of the rise and the jump.
    float _moveDelay = 0.2f;
    ScreenLayerEffects::EMoverType _type = ScreenLayerEffects::EMoverType::WOOD;

    // Returns false, and starts nothing, without a rectangle.
    bool Begin(ScreenLayerEffects::EMoverType type, const Platform::Vector3& origin,
               const Platform::Vector3& destination, float speed, float delay, float initialUpVelocity,
               float initialUpDuration, Platform::Callback<void()> onComplete);
    // Early return: the flight stops, its pending arrival runs at once, the mover is returned.
    void ReturnToPool();
    void SetImage(Platform::Sprite* sprite);

    // Each Begin takes the next number; steps of an older flight do nothing.
    int _pFlightNumber() const { return _flight; }
    bool _pHasPendingArrival() const { return static_cast<bool>(_pending); }

    void OnInstantiated(PrefabPool* pool) override;
    void OnAllocatedFromPool() override;
    void OnReturnToPool() override;

private:
    Platform::Routine Fly(int flight, Platform::Vector3 destination, float speed, float delay,
                          float initialUpVelocity, float initialUpDuration);
    void Land(int flight);
    void ReturnSelf();
    // Stops the flight's tweens and routine and hands back its arrival, if one is pending.
    Platform::Callback<void()> Cancel();

    Platform::Callback<void()> _pending;
    Platform::RoutineHandle _routine;
    Platform::Tween _jump;
    int _flight = 0;
};
