/*
 * Turns a request to fly an icon into a running UIFromToMover. StartMover waits until the layer
 * shows, takes a copy from the pool of the requested type, converts a world end of the path to
 * screen coordinates and hands the rest to the mover's Begin. StartFlight runs the same routine on
 * a separate object, made on first use. A mover comes back through ReturnToPool, which picks the
 * pool by type, so the type must still be the one it was taken with.
 */
#include "game/screens/ScreenLayerEffects.h"

#include <string>

#include "game/screens/UIFromToMover.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/graphics/Camera.h"

PLATFORM_REGISTER_ENUM(ScreenLayerEffects::EMoverType, WOOD, METAL, ROPE, COIN);
PLATFORM_REGISTER_ENUM(ScreenLayerEffects::EMoverAction, WORLD_TO_UI, UI_TO_WORLD, UI_TO_UI);

namespace {
// Runs the flights' waits while the layer's own object is inactive.
class FlightRunner : public Platform::Component {};

// Drops the depth, so a converted end lies at z 0 whatever its distance from the camera. Without a
// main camera the world point passes through unchanged.
Platform::Vector3 ToLayer(const Platform::Vector3& world) {
    Platform::Camera* camera = Platform::Camera::Main();
    if (!camera) return world;
    Platform::Vector3 screen = camera->WorldToScreenPoint(world);
    screen.z = 0;
    return screen;
}

void ArriveWithoutFlight(const char* why, const Platform::Callback<void()>& onComplete) {
    Platform::Log::Warning(std::string(ScreenLayerEffects::LOG_TAG) + why + ": the arrival runs at once");
    if (onComplete) onComplete();
}
}  // namespace

PrefabPool* ScreenLayerEffects::PoolOf(EMoverType type) const {
    switch (type) {
        case EMoverType::WOOD: return _woodPool.Get();
        case EMoverType::METAL: return _metalPool.Get();
        case EMoverType::ROPE: return _ropePool.Get();
        case EMoverType::COIN: return _coinPool.Get();
    }
    // Reached only by a value outside the enum; callers treat it like an unassigned pool.
    return nullptr;
}

void ScreenLayerEffects::OnRegisterScreen() {
    ScreenBaseT::OnRegisterScreen();
    for (PrefabPool* pool : {_woodPool.Get(), _metalPool.Get(), _ropePool.Get(), _coinPool.Get()}) {
        if (pool && !pool->_pIsInitialised()) pool->Initialize();
    }
}

void ScreenLayerEffects::OnExitScreen() {
    ScreenBaseT::OnExitScreen();
    ReturnAllMovers();
}

void ScreenLayerEffects::OnDestroy() {
    // The runner is a sibling of the layer, not a child, so destroying the layer would not take it
    // along.
    if (_flightRunner && Platform::Runtime::Current()) Platform::Runtime::Current()->Destroy(_flightRunner->GetSceneObject());
    ScreenBaseT::OnDestroy();
}

std::vector<UIFromToMover*> ScreenLayerEffects::ActiveMovers() const {
    std::vector<UIFromToMover*> movers;
    for (PrefabPool* pool : {_woodPool.Get(), _metalPool.Get(), _ropePool.Get(), _coinPool.Get()}) {
        if (!pool) continue;
        for (const PrefabPool::InstanceData& data : pool->InstanceDatas()) {
            Platform::SceneObject* o = data._instance.Get();
            // The pools list idle copies too; being active is what marks a mover as out.
            if (!o || !o->ActiveSelf()) continue;
            if (auto* mover = o->GetComponent<UIFromToMover>()) movers.push_back(mover);
        }
    }
    return movers;
}

void ScreenLayerEffects::ReturnAllMovers() {
    // Collected first: an arrival may start another flight.
    for (UIFromToMover* mover : ActiveMovers()) mover->ReturnToPool();
}

void ScreenLayerEffects::ReturnToPool(Platform::SceneObject* go, EMoverType type) {
    if (PrefabPool* pool = PoolOf(type)) pool->ReturnToPool(Platform::Ref<Platform::SceneObject>(go));
}

// The positions come by value because the routine outlives the call across its wait, when a
// reference could dangle.
Platform::Routine ScreenLayerEffects::StartMover(Platform::Vector3 fromPos, Platform::Vector3 toPos,
                                                 float initialUpVelocity, float initialUpDuration, float speed,
                                                 float delay, EMoverType moveType, EMoverAction action,
                                                 Platform::Callback<void()> onComplete,
                                                 Platform::Ref<UIFromToMover>* result) {
    Platform::Ref<ScreenLayerEffects> self(this);
    if (result) result->Reset();
    // A destroyed layer also ends the wait, so the routine can go on to deliver the arrival
    // instead of waiting for a layer that will not show again.
    auto shownOrGone = [self] { return !self || self->_pIsShowing(); };
    co_await Platform::WaitUntil(shownOrGone);
    if (!self) {
        ArriveWithoutFlight("the effects layer is gone", onComplete);
        co_return;
    }
    PrefabPool* pool = self->PoolOf(moveType);
    Platform::SceneObject* go = pool ? pool->AllocateFromPool() : nullptr;
    UIFromToMover* mover = go ? go->GetComponent<UIFromToMover>() : nullptr;
    if (!mover || !mover->_rect) {
        // A copy that cannot fly goes back before the arrival runs, so the pool does not lose it.
        if (go) pool->ReturnToPool(Platform::Ref<Platform::SceneObject>(go));
        ArriveWithoutFlight(go ? "a mover copy without its mover" : "no mover to be had", onComplete);
        co_return;
    }
    Platform::Vector3 origin = fromPos;
    Platform::Vector3 destination = toPos;
    // Just the world end is converted: WORLD_TO_UI changes the start, UI_TO_WORLD the destination,
    // and UI_TO_UI uses both as given.
    if (action == EMoverAction::WORLD_TO_UI) origin = ToLayer(fromPos);
    if (action == EMoverAction::UI_TO_WORLD) destination = ToLayer(toPos);
    mover->_type = moveType;
    // Begin refuses only a mover without _rect, which the check above has ruled out, so its result
    // is ignored.
    mover->Begin(moveType, origin, destination, speed, delay, initialUpVelocity, initialUpDuration,
                 std::move(onComplete));
    if (result) result->Reset(mover);
}

Platform::Component* ScreenLayerEffects::FlightRunner() {
    if (!_flightRunner) {
        Platform::SceneObject* o = Platform::SceneObject::Create(Name() + " flights");
        if (Platform::Transform* parent = GetTransform()->Parent()) o->GetTransform()->SetParent(parent, false);
        // The leading :: picks the component class; inside this class the plain name means the
        // method.
        _flightRunner.Reset(o->AddComponent<::FlightRunner>());
    }
    return _flightRunner.Get();
}

void ScreenLayerEffects::StartFlight(const Platform::Vector3& fromPos, const Platform::Vector3& toPos,
                                     float initialUpVelocity, float initialUpDuration, float speed, float delay,
                                     EMoverType moveType, EMoverAction action, Platform::Callback<void()> onComplete) {
    Platform::StartRoutine(*FlightRunner(), StartMover(fromPos, toPos, initialUpVelocity, initialUpDuration, speed,
                                                       delay, moveType, action, std::move(onComplete)));
}
