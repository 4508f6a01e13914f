// The game manager's part of the carriage shop.
#include "game/train/Train.h"
#include "game/world/GameManager.h"
#include "platform/Routine.h"
#include "platform/SceneObject.h"

// The purchase goes into the save data first, whichever way the carriage is then built. An active
// manager object runs the routine, which gives the camera a moment to turn.
void GameManager::OnPurchaseCarriageByType(Carriage::ECarriageType carriageType) {
    _pSaveData()->_data->_trainCarriages.push_back(carriageType);
    GameManager* gm = _instance.Get();
    if (gm && gm->GetSceneObject() && gm->GetSceneObject()->ActiveInHierarchy()) {
        Platform::StartRoutine(*gm, PurchaseCarriageRoutine(carriageType));
        return;
    }
    // Nothing to wait on: the carriage is built at once.
    if (Train* train = _train.Get()) train->OnPurchasedCarriage(carriageType, true);
}

Platform::Routine GameManager::PurchaseCarriageRoutine(Carriage::ECarriageType carriageType) {
    if (Train* train = _train.Get())
        if (Platform::Transform* target = train->_pCarriagePurchaseCamTarget()) PanFollowCameraToTarget(target, 2.75f);
    co_await Platform::WaitForSecondsRealtime(0.25f);
    // The train is looked up again because it may have gone during the wait, which runs on real
    // time and so continues while game time is stopped.
    if (Train* train = _train.Get()) train->OnPurchasedCarriage(carriageType, true);
}
