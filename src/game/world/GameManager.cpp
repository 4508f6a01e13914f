#include "game/world/GameManager.h"

#include <memory>

#include "game/world/HudLink.h"
#include "platform/Log.h"
#include "platform/Reset.h"
#include "platform/navigation/Navigation.h"

PLATFORM_REGISTER(GameManager::ParamBase, void, f.Field("_prefabPool", &Self::_prefabPool));
PLATFORM_REGISTER(GameManager::ResourceParams, GameManager::ParamBase,
    f.Field("_resourceType", &Self::_resourceType);
    f.Field("_icon", &Self::_icon));

namespace {
std::unique_ptr<SaveData>& Record() {
    static std::unique_ptr<SaveData> record;
    return record;
}
// The record lives for the run; a new run makes and loads it again.
[[maybe_unused]] const bool kReset = Platform::ResetRegistry::Add([] { Record().reset(); });
}  // namespace

SaveData* GameManager::_pSaveData() {
    if (!Record()) Record() = std::make_unique<SaveData>();
    return Record().get();
}

void GameManager::ParamBase::InitialisePool(bool bypassAnyShuffling) {
    PrefabPool* pool = _prefabPool.Get();
    if (!pool || pool->_pIsInitialised()) return;
    pool->_isShuffleInstances = !bypassAnyShuffling;
    pool->Initialize();
}

Platform::SceneObject* GameManager::ParamBase::AllocateFromPool() {
    PrefabPool* pool = _prefabPool.Get();
    return pool ? pool->AllocateFromPool() : nullptr;
}

void GameManager::ParamBase::ReturnToPool(Platform::SceneObject* obj) {
    if (PrefabPool* pool = _prefabPool.Get()) pool->ReturnToPool(Platform::Ref<Platform::SceneObject>(obj));
}

Platform::Sprite* GameManager::GetResourceIcon(GlobalDefines::EResourceType resourceType) const {
    for (const ResourceParams& p : _resourceParams)
        if (p._resourceType == resourceType) return p._icon.Get();
    return nullptr;
}

Platform::Sprite* GameManager::GetCurrencyIcon(GlobalDefines::ECurrencyType currencyType) const {
    return currencyType == GlobalDefines::ECurrencyType::COIN ? HudLink::CurrencySprite() : nullptr;
}

bool GameManager::TryGetValidPositionOnNavMesh(const Platform::Vector3& fromPos, float maxDistance, int layerMask,
                                               Platform::Vector3& validPos) {
    if (Platform::Navigation::SampleNearest(fromPos, maxDistance, layerMask, validPos)) return true;
    validPos = Platform::Vector3();
    Platform::Log::Warning(std::string(DEBUG_LOG_PREFIX) +
                           " GetValidPositionOnNavMesh - Unable to find a valid position on NavMesh");
    return false;
}

int GameManager::GetTrainNavMeshLayerMask() { return Platform::Navigation::kAllAreas; }
