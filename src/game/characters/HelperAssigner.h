#pragma once
#include <string>

#include "game/characters/BehaviourBase.h"
#include "game/characters/CharacterBase.h"
#include "game/world/GameManager.h"
#include "platform/Component.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/reflection/Registry.h"

class Tile;

// On a tile's content: while the player stands in its trigger it offers a popup that gives the
// tile a free helper; the assignment is stored under the tile's key + "_ha" and replayed at start.
class HelperAssigner : public Platform::Component {
    PLATFORM_REFLECT(HelperAssigner, Platform::Component,
        f.Field("_helperBehaviour", &Self::_helperBehaviour);
        f.Field("_assignPfx", &Self::_assignPfx);
        f.Field("_AutoAssign", &Self::_AutoAssign));

public:
    static constexpr const char* DEBUG_LOG_PREFIX = "[HelperAssigner] ";
    static constexpr const char* SAVE_KEY_SUFFIX = "_ha";
    // Seconds after leaving the trigger before the popup may open again.
    static constexpr float TRIGGER_COOLDOWN = 0.5f;

    BehaviourBase::EBehaviour _helperBehaviour = BehaviourBase::EBehaviour::NONE;
    Platform::Ref<Platform::ParticleSystem> _assignPfx;
    bool _AutoAssign = false;

    Platform::Ref<Tile> _tile;
    Platform::Ref<CharacterBase> _asignedHelper;
    bool _hasHelperAssigned = false;
    // Game time at which the player last left the trigger.
    float _triggerCooldown = 0;

    BehaviourBase::EBehaviour _pHelperBehaviour() const { return _helperBehaviour; }
    CharacterBase* _pAssignedHelper() const { return _asignedHelper.Get(); }

    void AssignHelper();
    void Save();
    std::string SaveKey() const;

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnLateFrame() override;
    void OnTriggerContinue(Platform::Collider* other) override;
    void OnTriggerEnd(Platform::Collider* other) override;

private:
    void Initialise();
    void OnInitialised();
    void OnGameStateChanged(GameManager::EGameState state);
    void OnScreenOverlayAssignHelperExit();
    void Unsubscribe();
};
