/*
 * Puts the pools behind static functions, so callers need no reference to the singleton and get a
 * plain pointer that may be null. A caller allocates, keeps the pointer and gives it back through
 * the return function of the same name, since each pair is tied to one pool. Start-up works
 * through ITarget: OnStartInitialising takes the state from WAITING_TO_START over INITIALISING to
 * FINISHED within one call. Of the pairs, only the zombie one keeps a count.
 */
#pragma once
// The game's store of ready-made effect objects and dropped coins: nine template pools filled
// during start-up, with cheaper templates swapped in on low-fidelity devices.
#include <optional>
#include <string>

#include "core/pools/PrefabPool.h"
#include "core/seams/InitialisationState.h"
#include "core/seams/VeltoMonoSingleton.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/reflection/Registry.h"
#include "startup/InitialisationProxy.h"

namespace Platform {
class SceneObject;
class Transform;
}  // namespace Platform

class ObjectPool : public VeltoMonoSingleton<ObjectPool>, public InitialisationProxy::ITarget {
    // The last three fields are not declared in this class but inherited, and are listed here so
    // that they are reflected along with its own.
    PLATFORM_REFLECT(ObjectPool, Platform::Component,
                     f.Field("_impactPfxPool", &Self::_impactPfxPool);
                     f.Field("_zombiePool", &Self::_zombiePool);
                     f.Field("_zombieBloodPool", &Self::_zombieBloodPool);
                     f.Field("_surfaceImpactPool", &Self::_surfaceImpactPool);
                     f.Field("_pickupPool", &Self::_pickupPool);
                     f.Field("_poofPool", &Self::_poofPool);
                     f.Field("_carriagePlacementPool", &Self::_carriagePlacementPool);
                     f.Field("_lowFidelityPickupPreFab", &Self::_lowFidelityPickupPreFab);
                     f.Field("_zombieHitPool", &Self::_zombieHitPool);
                     f.Field("_lowFidelityZombieHitPreFab", &Self::_lowFidelityZombieHitPreFab);
                     f.Field("_coinPool", &Self::_coinPool);
                     f.Field("_dontDestroyOnLoad", &Self::_dontDestroyOnLoad);
                     f.Field("_isAutoInitialise", &Self::_isAutoInitialise);
                     f.Field("_allowBeingDestroyed", &Self::_allowBeingDestroyed));

public:
    static constexpr const char* LOG_TAG = "[ObjectPool] ";

    using Position = std::optional<Platform::Vector3>;
    using Rotation = std::optional<Platform::Quaternion>;
    using Object = Platform::SceneObject;

    // Set in the editor.
    Platform::Ref<PrefabPool> _impactPfxPool;
    Platform::Ref<PrefabPool> _zombiePool;
    Platform::Ref<PrefabPool> _zombieBloodPool;
    Platform::Ref<PrefabPool> _surfaceImpactPool;
    Platform::Ref<PrefabPool> _pickupPool;
    // Left unfilled at start-up, so the first poof pays for building the copies.
    Platform::Ref<PrefabPool> _poofPool;
    Platform::Ref<PrefabPool> _carriagePlacementPool;
    // Takes the place of the first template of _pickupPool on a low-fidelity device; left unset,
    // the pool keeps its own.
    Platform::Ref<Platform::SceneObject> _lowFidelityPickupPreFab;
    Platform::Ref<PrefabPool> _zombieHitPool;
    // Does the same for _zombieHitPool.
    Platform::Ref<Platform::SceneObject> _lowFidelityZombieHitPreFab;
    Platform::Ref<PrefabPool> _coinPool;

    // Defaulted in the source file, where the types declared above are complete.
    ObjectPool();

    // Each takes a copy and places it; none when the pool is not set or has none to give.
    // Returns hand the copy back after `delay` seconds of scaled time, never in the same frame.
    static Object* AllocateImpactPfxFromPool(Position position = {}, Rotation rotation = {}, Platform::Transform* parent = nullptr);
    // The object must come from the allocation of the same name, because the function called alone
    // decides which pool receives it.
    static void ReturnImpactPfxToPool(Object* obj, float delay);
    static Object* AllocateSurfaceImpactFromPool(Position position = {}, Rotation rotation = {}, Platform::Transform* parent = nullptr);
    static void ReturnSurfaceImpactToPool(Object* obj, float delay);
    static Object* AllocatePickupPfxFromPool(Position position = {}, Rotation rotation = {}, Platform::Transform* parent = nullptr);
    static void ReturnPickupPfxToPool(Object* obj, float delay);
    static Object* AllocatePoofPfxFromPool(Position position = {}, Rotation rotation = {}, Platform::Transform* parent = nullptr);
    static void ReturnPoofPfxToPool(Object* obj, float delay);
    static Object* AllocateCarriagePfxFromPool(Position position = {}, Rotation rotation = {}, Platform::Transform* parent = nullptr);
    static void ReturnCarriagePfxToPool(Object* obj, float delay);
    static Object* AllocateCoinFromPool(Position position = {}, Rotation rotation = {}, Platform::Transform* parent = nullptr);
    static void ReturnCoinToPool(Object* obj, float delay);
    static Object* AllocateZombieBloodFromPool(Position position = {}, Rotation rotation = {}, Platform::Transform* parent = nullptr);
    static void ReturnZombieBloodToPool(Object* obj, float delay);
    static Object* AllocateZombieHitPfxFromPool(Position position = {}, Rotation rotation = {}, Platform::Transform* parent = nullptr);
    static void ReturnZombieHitPfxToPool(Object* obj, float delay);
    // Raises the number that _pNumZombies gives, so a zombie has to go back through
    // ReturnZombieToPool for the number to fall again.
    static Object* AllocateZombieFromPool(Position position = {}, Rotation rotation = {}, Platform::Transform* parent = nullptr);
    // At once.
    static void ReturnZombieToPool(Object* obj);

    int _pNumZombies() const { return _numZombies; }

    // InitialisationProxy::ITarget: the pools are filled within the start.
    InitialisationState _pInitialisationState() const override { return _initState; }
    void _pInitialisationState(InitialisationState state) override { _initState = state; }
    void OnStartInitialising() override;
    // No work is spread over later frames, so this only repeats the state that OnStartInitialising
    // left.
    InitialisationState OnUpdateInitialising() override { return _initState; }

private:
    using PoolField = Platform::Ref<PrefabPool> ObjectPool::*;
    // PoolField is a pointer to member: it names a pool without an object, so a static caller can
    // pass it before the singleton has been looked up.
    static Object* Allocate(PoolField field, const Position& position, const Rotation& rotation, Platform::Transform* parent);
    static void Return(PoolField field, Object* obj, float delay);
    static Platform::Routine ReturnAfter(Platform::Ref<PrefabPool> pool, Platform::Ref<Object> obj, float delay);
    // Takes the pool by reference, so the caller must have checked that it is set.
    void SwapToLowFidelity(PrefabPool& pool, const Platform::Ref<Platform::SceneObject>& lowFidelityTemplate) const;

    int _numZombies = 0;
    // Reaches FINISHED even if some pools are unset, so a missing pool does not hold up the start.
    InitialisationState _initState = InitialisationState::WAITING_TO_START;
};
