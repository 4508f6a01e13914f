/*
 * Opens and closes the carriage shop from trigger contacts. While contact lasts, OnTriggerContinue
 * decides anew from the live camera and its target, so the shop also closes when the camera moves
 * away from a player who stays put. The area keeps no state of its own; whether the shop is open
 * is asked of the shop.
 */
#include "game/train/Furnace.h"

#include "core/seams/Facades.h"
#include "game/characters/CharacterBase.h"
#include "game/train/ScreenOverlayPurchaseCarriage.h"
#include "game/world/GameManager.h"
#include "game/world/GlobalDefines.h"
#include "platform/SceneObject.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/physics/Collider.h"
#include "ui/screens/ScreenFacade.h"

namespace {
bool IsPlayer(const Platform::Collider* other) {
    return other && other->GetSceneObject() && other->GetSceneObject()->CompareTag(GlobalDefines::TAG_PLAYER);
}

// The follow camera is live and follows the player.
bool FollowCameraOnPlayer() {
    Platform::VirtualCamera* camera = GameManager::GetActiveCamera();
    if (!camera || camera->GetSceneObject()->Name() != GlobalDefines::CAMERA_NAME_FOLLOW) return false;
    // Without a player the answer is no, even if the follow target is null as well.
    const CharacterBase* player = GameManager::_pPlayer();
    return player && GameManager::GetActiveFollowTarget() == player->GetTransform();
}
}  // namespace

void Furnace::ShowCarriagePurchasePopup() {
    ScreenOverlayPurchaseCarriage* shop = ScreenOverlayPurchaseCarriage::_pInstance();
    // Contact is reported repeatedly, so a shop that is already showing must not be pushed as a
    // popup again.
    if (!shop || shop->_pIsShowing()) return;
    if (ScreenFacade* facade = Facades<ScreenFacade>::Instance()) facade->ShowPopupOverlay(shop);
}

void Furnace::HideCarriagePurchasePopup() {
    ScreenOverlayPurchaseCarriage* shop = ScreenOverlayPurchaseCarriage::_pInstance();
    if (shop && shop->_pIsShowing()) shop->EndFlow();
}

void Furnace::OnTriggerContinue(Platform::Collider* other) {
    if (!IsPlayer(other)) return;
    if (FollowCameraOnPlayer()) {
        ShowCarriagePurchasePopup();
    } else {
        HideCarriagePurchasePopup();
    }
}

void Furnace::OnTriggerEnd(Platform::Collider* other) {
    // Leaving closes the shop whatever the camera is doing.
    if (IsPlayer(other)) HideCarriagePurchasePopup();
}
