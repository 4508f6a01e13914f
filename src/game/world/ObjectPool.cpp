/*
 * Hands out pooled copies of effects, coins and zombies through static calls and takes them back.
 * A call finds the singleton, picks the pool and fills it first if that has not happened yet.
 * Effects and coins go back through a routine that waits; zombies go back at once and are counted.
 * Start-up logs an error for certain unset pools, swaps in cheaper templates on low-fidelity
 * devices and fills all but two of the pools.
 */
#include "game/world/ObjectPool.h"

#include "device/FidelityFacade.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"

ObjectPool::ObjectPool() = default;

ObjectPool::Object* ObjectPool::Allocate(PoolField field, const Position& position, const Rotation& rotation,
                                         Platform::Transform* parent) {
    ObjectPool* self = _pInstance();
    PrefabPool* pool = self != nullptr ? (self->*field).Get() : nullptr;
    if (pool == nullptr) return nullptr;
    // Also covers a call that comes before start-up has filled the pool.
    if (!pool->_pIsInitialised()) pool->Initialize();
    return pool->AllocateFromPool(position, rotation, parent);
}

void ObjectPool::Return(PoolField field, Object* obj, float delay) {
    ObjectPool* self = _pInstance();
    PrefabPool* pool = self != nullptr ? (self->*field).Get() : nullptr;
    if (pool == nullptr) return;
    // Refs are passed instead of raw pointers because the routine outlives this call, and either
    // object may be destroyed before it resumes.
    Platform::StartRoutine(*self, ReturnAfter(Platform::Ref<PrefabPool>(pool), Platform::Ref<Object>(obj), delay));
}

// Static and with parameters by value: a coroutine keeps those in its own frame, so nothing it
// uses after the wait belongs to the caller's stack.
Platform::Routine ObjectPool::ReturnAfter(Platform::Ref<PrefabPool> pool, Platform::Ref<Object> obj, float delay) {
    co_await Platform::WaitForSeconds(delay);
    // An effect parented to something destroyed meanwhile went with it.
    if (obj && pool) pool->ReturnToPool(obj);
}

// Builds the take and return functions of one pool; the field's address picks the pool and the
// shared helpers do the rest.
#define OBJECT_POOL_PAIR(Name, field)                                                                  \
    ObjectPool::Object* ObjectPool::Allocate##Name##FromPool(Position position, Rotation rotation,     \
                                                             Platform::Transform* parent) {            \
        return Allocate(&ObjectPool::field, position, rotation, parent);                               \
    }                                                                                                  \
    void ObjectPool::Return##Name##ToPool(Object* obj, float delay) { Return(&ObjectPool::field, obj, delay); }

OBJECT_POOL_PAIR(ImpactPfx, _impactPfxPool)
OBJECT_POOL_PAIR(SurfaceImpact, _surfaceImpactPool)
OBJECT_POOL_PAIR(PickupPfx, _pickupPool)
OBJECT_POOL_PAIR(PoofPfx, _poofPool)
OBJECT_POOL_PAIR(CarriagePfx, _carriagePlacementPool)
OBJECT_POOL_PAIR(Coin, _coinPool)
OBJECT_POOL_PAIR(ZombieBlood, _zombieBloodPool)
OBJECT_POOL_PAIR(ZombieHitPfx, _zombieHitPool)
#undef OBJECT_POOL_PAIR

ObjectPool::Object* ObjectPool::AllocateZombieFromPool(Position position, Rotation rotation, Platform::Transform* parent) {
    ObjectPool* self = _pInstance();
    PrefabPool* pool = self != nullptr ? self->_zombiePool.Get() : nullptr;
    if (pool == nullptr) return nullptr;
    if (!pool->_pIsInitialised()) pool->Initialize();
    ++self->_numZombies;
    return pool->AllocateFromPool(position, rotation, parent);
}

void ObjectPool::ReturnZombieToPool(Object* obj) {
    ObjectPool* self = _pInstance();
    PrefabPool* pool = self != nullptr ? self->_zombiePool.Get() : nullptr;
    if (pool == nullptr) return;
    --self->_numZombies;
    pool->ReturnToPool(Platform::Ref<Object>(obj));
}

// Works only on a pool that has not been filled yet and changes its first template alone; further
// entries of _prefabs stay as the editor set them.
void ObjectPool::SwapToLowFidelity(PrefabPool& pool, const Platform::Ref<Platform::SceneObject>& lowFidelityTemplate) const {
    FidelityFacade* fidelity = FidelityFacade::_pExists() ? FidelityFacade::_pInstance() : nullptr;
    // A missing facade counts as full fidelity.
    if (fidelity == nullptr || !fidelity->_pIsLowFidelity()) return;
    // Copies already made stay; without a cheaper template the editor's one is kept, not none.
    if (pool._pIsInitialised() || pool._prefabs.empty() || !lowFidelityTemplate) return;
    pool._prefabs[0]._prefab = lowFidelityTemplate;
}

void ObjectPool::OnStartInitialising() {
    _initState = InitialisationState::INITIALISING;
    // The live pools' callers skip their effect on none; an unset one must still be seen.
    const std::pair<const char*, const Platform::Ref<PrefabPool>*> live[] = {
        {"_impactPfxPool", &_impactPfxPool}, {"_surfaceImpactPool", &_surfaceImpactPool},
        {"_pickupPool", &_pickupPool},       {"_poofPool", &_poofPool},
        {"_carriagePlacementPool", &_carriagePlacementPool}, {"_coinPool", &_coinPool}};
    // This only reports: start-up goes on and the pools that are set still fill. The three zombie
    // pools are not in the list, so an unset one among them logs nothing here.
    for (const auto& [name, field] : live)
        if (!*field) Platform::Log::Error(std::string(LOG_TAG) + "OnStartInitialising: " + name + " is not set", this);

    auto init = [](const Platform::Ref<PrefabPool>& pool) {
        if (pool) pool->Initialize();
    };
    init(_impactPfxPool);
    init(_zombiePool);
    init(_zombieBloodPool);
    init(_surfaceImpactPool);
    // The swap has to come before the fill, because SwapToLowFidelity leaves an initialised pool
    // as it is.
    if (_pickupPool) SwapToLowFidelity(*_pickupPool, _lowFidelityPickupPreFab);
    init(_pickupPool);
    if (_zombieHitPool) SwapToLowFidelity(*_zombieHitPool, _lowFidelityZombieHitPreFab);
    init(_zombieHitPool);
    init(_coinPool);
    // The poof and carriage placement pools fill on their first allocation.
    _initState = InitialisationState::FINISHED;
}
