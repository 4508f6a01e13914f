#pragma once
#include "platform/SceneObject.h"
#include "platform/reflection/Array.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ScrollView.h"
#include "ui/screens/ScreenBase.h"

// The carriage shop, a popup over the game while the player stands at the furnace: one offer per
// carriage level, each button named after its level with its price as the first text below it.
class ScreenOverlayPurchaseCarriage : public ScreenBaseT<ScreenOverlayPurchaseCarriage> {
    PLATFORM_REFLECT(ScreenOverlayPurchaseCarriage, ScreenBase,
        f.Field("_scrollRect", &Self::_scrollRect);
        f.Field("_lockedLevels", &Self::_lockedLevels);
        f.Field("_purchaseLevels", &Self::_purchaseLevels);
        f.Field("_panelCanvas", &Self::_panelCanvas);
        f.Method("OnBtnPurchaseCarriage", &Self::OnBtnPurchaseCarriage);
        f.Method("OnBtnClose", &Self::OnBtnClose);
        f.Method("GiveReward", &Self::GiveReward));

    static constexpr const char* DEBUG_LOG_PREFIX = "[ScreenOverlayPurchaseCarriage] ";
    // The highest carriage level; a level buys the carriage type one below it.
    static constexpr int CONTENT_LEVEL_LIMIT = 3;

    Platform::Ref<Platform::ScrollView> _scrollRect;
    Platform::Array<Platform::Ref<Platform::SceneObject>> _lockedLevels;
    Platform::Array<Platform::Ref<Platform::SceneObject>> _purchaseLevels;
    Platform::Ref<Platform::CanvasGroup> _panelCanvas;

    // Every offer's button: buys the level of the selected button at its price, when the coins
    // cover it.
    void OnBtnPurchaseCarriage();
    // The sound plays whatever the argument says.
    void OnBtnClose(bool playSound);
    void GiveReward();
    // Shows and hides the lock markers and offers by the saved unlock level.
    void UpdatePurchase();

    void OnShowScreen() override;
    void OnExitScreen() override;

protected:
    void OnFrame() override { ScreenBaseT::OnFrame(); }
};
