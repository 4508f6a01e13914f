#pragma once
#include <cstdint>
#include <vector>

#include "platform/SceneObject.h"

#include "core/pools/PrefabPool.h"
#include "platform/Callback.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/math/Vector3.h"
#include "ui/screens/ScreenBase.h"

class UIFromToMover;

// The HUD's effects layer, which flies icons between the world and the HUD's counters. Its mover
// types are numbered like GlobalDefines::EResourceType.
//
// Every flight runs its arrival exactly once: on landing, or at once when its mover is returned
// early (a camera change, the layer's exit) or when no mover can be had for it.
class ScreenLayerEffects : public ScreenBaseT<ScreenLayerEffects> {
    PLATFORM_REFLECT(ScreenLayerEffects, ScreenBase,
        f.Field("_woodPool", &ScreenLayerEffects::_woodPool);
        f.Field("_metalPool", &ScreenLayerEffects::_metalPool);
        f.Field("_ropePool", &ScreenLayerEffects::_ropePool);
        f.Field("_coinPool", &ScreenLayerEffects::_coinPool));

    enum class EMoverType : std::int32_t { WOOD = 0, METAL = 1, ROPE = 2, COIN = 3 };
    enum class EMoverAction : std::int32_t { WORLD_TO_UI = 0, UI_TO_WORLD = 1, UI_TO_UI = 2 };

    static constexpr const char* LOG_TAG = "[ScreenLayerEffects] ";

    Platform::Ref<PrefabPool> _woodPool;
    Platform::Ref<PrefabPool> _metalPool;
    Platform::Ref<PrefabPool> _ropePool;
    Platform::Ref<PrefabPool> _coinPool;

    // Awaited from the caller's routine, on whose component it runs: it waits until the layer
    // shows, once per frame, then starts the flight. `result` (optional, kept alive by the
    // awaiting caller) receives the mover that flies, or none.
    Platform::Routine StartMover(Platform::Vector3 fromPos, Platform::Vector3 toPos, float initialUpVelocity,
                                 float initialUpDuration, float speed, float delay, EMoverType moveType,
                                 EMoverAction action, Platform::Callback<void()> onComplete,
                                 Platform::Ref<UIFromToMover>* result = nullptr);
    // For callers without a routine of their own: StartMover on the layer's flight runner, an
    // object beside the layer that stays active while the layer is hidden.
    void StartFlight(const Platform::Vector3& fromPos, const Platform::Vector3& toPos, float initialUpVelocity,
                     float initialUpDuration, float speed, float delay, EMoverType moveType, EMoverAction action,
                     Platform::Callback<void()> onComplete);

    void ReturnToPool(Platform::SceneObject* go, EMoverType type);
    // Returns every mover in flight, each delivering its pending arrival.
    void ReturnAllMovers();
    // The movers now out of their pools.
    std::vector<UIFromToMover*> ActiveMovers() const;

    PrefabPool* PoolOf(EMoverType type) const;

    void OnRegisterScreen() override;
    void OnExitScreen() override;

protected:
    void OnDestroy() override;

private:
    Platform::Component* FlightRunner();

    Platform::Ref<Platform::Component> _flightRunner;
};
