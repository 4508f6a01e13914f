#pragma once
#include "platform/SceneObject.h"
#include "core/pools/PrefabPool.h"
#include "game/world/GlobalDefines.h"
#include "game/world/SaveData.h"
#include "platform/math/Vector3.h"
#include "platform/reflection/Array.h"
#include "platform/reflection/Registry.h"
#include "platform/ui/Sprite.h"
#include "startup/InitialisationObject.h"

// The central component of the game scene; most of its state is class-wide, so the other
// gameplay code reads the settings record and the level's shared state through it.
class GameManager : public InitialisationObject {
    PLATFORM_REFLECT(GameManager, InitialisationObject,
        f.Field("_resourceParams", &Self::_resourceParams);
        f.Field("_activeButton", &Self::_activeButton);
        f.Field("_inactiveButton", &Self::_inactiveButton));

    static constexpr const char* DEBUG_LOG_PREFIX = "[GameManager] ";

    // An editor entry with a pool of objects.
    struct ParamBase {
        Platform::Ref<PrefabPool> _prefabPool;

        // Nothing without a pool or when it is already initialised.
        void InitialisePool(bool bypassAnyShuffling);
        Platform::SceneObject* AllocateFromPool();
        void ReturnToPool(Platform::SceneObject* obj);
    };

    // One per resource type: its icon, and a pool of pickups.
    struct ResourceParams : ParamBase {
        GlobalDefines::EResourceType _resourceType = GlobalDefines::EResourceType::WOOD;
        Platform::Ref<Platform::Sprite> _icon;
    };

    Platform::Array<ResourceParams> _resourceParams;
    Platform::Ref<Platform::Sprite> _activeButton;
    Platform::Ref<Platform::Sprite> _inactiveButton;

    // The settings record, made and loaded on the first call; it lives for the run.
    static SaveData* _pSaveData();

    // The icon of the first entry of that type, or none.
    Platform::Sprite* GetResourceIcon(GlobalDefines::EResourceType resourceType) const;
    // For coins the HUD's currency sprite, else none.
    Platform::Sprite* GetCurrencyIcon(GlobalDefines::ECurrencyType currencyType) const;
    Platform::Sprite* GetActiveButtonSprite() const { return _activeButton.Get(); }
    Platform::Sprite* GetInactiveButtonSprite() const { return _inactiveButton.Get(); }

    // The nearest navigation-mesh point within the distance on the areas of the mask; the zero
    // vector, a warning and false when there is none.
    static bool TryGetValidPositionOnNavMesh(const Platform::Vector3& fromPos, float maxDistance, int layerMask,
                                             Platform::Vector3& validPos);
    // The area mask the train walks on; every area while there is no train.
    static int GetTrainNavMeshLayerMask();
};
