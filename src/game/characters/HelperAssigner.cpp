/*
 * Gives a tile a free helper, by popup, from the saved flag or automatically. Trigger contact
 * opens the popup, its exit callback reads the decision, and a yes leads to AssignHelper, where
 * all three routes meet. The flag _hasHelperAssigned is what is stored, while _asignedHelper holds
 * the actual character for this run. Loading a random level clears the stored flag.
 */
#include "game/characters/HelperAssigner.h"

#include "game/screens/ScreenOverlayAssignHelper.h"
#include "game/train/ScreenOverlayPurchaseCarriage.h"
#include "game/train/Train.h"
#include "game/world/GlobalDefines.h"
#include "game/world/Tile.h"
#include "core/seams/Facades.h"
#include "persistence/SaveDataFacade.h"
#include "platform/Callback.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/physics/Collider.h"
#include "ui/screens/ScreenFacade.h"

using VeltoEngine::SaveData::SaveDataFacade;

namespace {

// A tag together with the owner identifies a bound callback, so it can be removed later by passing
// an empty lambda with the same pair.
enum : std::uintptr_t { kTagInitialised = 1, kTagPopupExit };

bool IsPlayer(const Platform::Collider* other) {
    return other && other->GetSceneObject()->CompareTag(GlobalDefines::TAG_PLAYER);
}

bool AssignPopupShowing() {
    ScreenOverlayAssignHelper* popup = ScreenOverlayAssignHelper::_pInstance();
    return popup && popup->_pIsShowing();
}

bool CarriageShopShowing() {
    ScreenOverlayPurchaseCarriage* shop = ScreenOverlayPurchaseCarriage::_pInstance();
    return shop && shop->_pIsShowing();
}

}  // namespace

void HelperAssigner::OnCreate() {
    Component::OnCreate();
    GameManager::_OnGameStateChanged() +=
        Platform::Callback<void(GameManager::EGameState)>(this, &HelperAssigner::OnGameStateChanged);
    _tile.Reset(GetComponentInParent<Tile>(true));
    // The saved flag is read at once when the game manager is ready, otherwise on its event.
    // OnInitialised removes its own subscription first, so Initialise runs once.
    if (GameManager::_pIsInitialised())
        Initialise();
    else
        GameManager::_OnInitialised() +=
            Platform::Callback<void()>::Bound(this, kTagInitialised, [this] { OnInitialised(); });
}

void HelperAssigner::OnDestroy() {
    GameManager::_OnGameStateChanged() -=
        Platform::Callback<void(GameManager::EGameState)>(this, &HelperAssigner::OnGameStateChanged);
    GameManager::_OnInitialised() -= Platform::Callback<void()>::Bound(this, kTagInitialised, [] {});
    Unsubscribe();
    Component::OnDestroy();
}

void HelperAssigner::OnInitialised() {
    GameManager::_OnInitialised() -= Platform::Callback<void()>::Bound(this, kTagInitialised, [] {});
    Initialise();
}

void HelperAssigner::Initialise() {
    _hasHelperAssigned = SaveDataFacade::GetBool(SaveKey(), false);
    // Automatic assigners are left to OnLateFrame, which waits for the level to settle in.
    if (_hasHelperAssigned && !_AutoAssign) AssignHelper();
}

std::string HelperAssigner::SaveKey() const {
    const Tile* tile = _tile.Get();
    return tile ? tile->_pSaveKey() + SAVE_KEY_SUFFIX : std::string();
}

void HelperAssigner::Save() {
    if (_tile) SaveDataFacade::SetBool(SaveKey(), _hasHelperAssigned);
}

void HelperAssigner::OnLateFrame() {
    // Tried again on each late frame after two seconds until a helper is held, so a lack of free
    // helpers at first does no harm.
    if (_AutoAssign && Platform::Time::LevelTime() > 2.0f && !_asignedHelper) AssignHelper();
}

void HelperAssigner::OnTriggerContinue(Platform::Collider* other) {
    Tile* tile = _tile.Get();
    if (_hasHelperAssigned || !tile || GameManager::GetNumFreeHelpers() == 0 || GameManager::IsHelperWorkingTile(tile) ||
        CarriageShopShowing() || !IsPlayer(other) || _AutoAssign)
        return;
    // Having left at 10.0, the player is refused at 10.4, since 9.9 is not above 10.0, and
    // accepted at 10.6. The popup check keeps continued contact from opening it and subscribing
    // again.
    if (!(Platform::Time::GameTime() - TRIGGER_COOLDOWN > _triggerCooldown) || AssignPopupShowing()) return;
    ScreenOverlayAssignHelper* popup = ScreenOverlayAssignHelper::_pInstance();
    ScreenFacade* facade = Facades<ScreenFacade>::Instance();
    if (!popup || !facade) return;
    facade->ShowPopupOverlay(popup);
    popup->SetIcon(_helperBehaviour);
    popup->_pOnExitScreen += Platform::Callback<void()>::Bound(this, kTagPopupExit, [this] {
        OnScreenOverlayAssignHelperExit();
    });
}

void HelperAssigner::OnTriggerEnd(Platform::Collider* other) {
    if (!IsPlayer(other)) return;
    if (AssignPopupShowing()) {
        // Unsubscribing comes before EndFlow, so closing the popup by walking away does not reach
        // the exit handler and cannot be taken as a decision.
        Unsubscribe();
        ScreenOverlayAssignHelper::_pInstance()->EndFlow();
    }
    _triggerCooldown = Platform::Time::GameTime();
}

void HelperAssigner::Unsubscribe() {
    if (ScreenOverlayAssignHelper* popup = ScreenOverlayAssignHelper::_pInstance())
        popup->_pOnExitScreen -= Platform::Callback<void()>::Bound(this, kTagPopupExit, [] {});
}

void HelperAssigner::OnScreenOverlayAssignHelperExit() {
    // The popup is shared between assigners, so this one lets go before acting; otherwise it would
    // also answer for the next tile.
    Unsubscribe();
    if (ScreenOverlayAssignHelper::_pDecision() == ScreenOverlayAssignHelper::EDecision::YES) AssignHelper();
}

void HelperAssigner::AssignHelper() {
    CharacterBase* helper = nullptr;
    // Nothing is changed or saved when no helper is free or this tile already holds one.
    if (!GameManager::TryGetFreeHelper(helper) || _asignedHelper) return;
    // The effect is held back during the first five seconds, so assignments replayed from the save
    // at level start stay silent.
    if (Platform::ParticleSystem* pfx = _assignPfx.Get(); pfx && Platform::Time::LevelTime() > 5.0f && !_AutoAssign)
        pfx->Play();
    // No class does the work asked for: the riding behaviour ends and the helper stands.
    helper->TryStartBehaviour(_helperBehaviour, {_tile.Get()});
    GameManager::HelperAssignmentChanged();
    _asignedHelper.Reset(helper);
    _hasHelperAssigned = true;
    // Replayed assignments pass here too, so the count drops by one whenever a tile takes a
    // helper.
    --Train::_helpersRoamingHomeTrainCount;
    Save();
}

void HelperAssigner::OnGameStateChanged(GameManager::EGameState state) {
    if (state != GameManager::EGameState::LOAD_RANDOM_LEVEL) return;
    // Stored straight away, so the next start does not replay an assignment from the earlier
    // level.
    _hasHelperAssigned = false;
    Save();
}
