#pragma once
#include <utility>

#include "platform/SceneObject.h"
#include <vector>

#include "core/pools/PrefabPool.h"
#include "game/world/GlobalDefines.h"
#include "game/world/ResourceSlot.h"
#include "platform/Callback.h"
#include "platform/math/Vector3.h"
#include "platform/reflection/Array.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "ui/screens/ScreenBase.h"
#include "ui/widgets/Reactions.h"

namespace Platform {
class Camera;
}

// The HUD shown during play: the coin balance, one slot per resource held, the free helpers and
// the edge indicators toward helpers asking for help. Its effects layer shows and exits with it.
class ScreenGame : public ScreenBaseT<ScreenGame> {
    PLATFORM_REFLECT(ScreenGame, ScreenBase,
        f.Field("_resourceSlotPool", &ScreenGame::_resourceSlotPool);
        f.Field("_resourceSlotRoot", &ScreenGame::_resourceSlotRoot);
        f.Field("_coinAmount", &ScreenGame::_coinAmount);
        f.Field("_coinsRect", &ScreenGame::_coinsRect);
        f.Field("_helpersAmount", &ScreenGame::_helpersAmount);
        f.Field("_helpersRect", &ScreenGame::_helpersRect);
        f.Field("_indicatorPanel", &ScreenGame::_indicatorPanel);
        f.Field("_content", &ScreenGame::_content);
        f.Field("_helperCountObj", &ScreenGame::_helperCountObj);
        f.Field("_helperIndicators", &ScreenGame::_helperIndicators);
        f.Field("_currencyIcon", &ScreenGame::_currencyIcon);
        f.Field("_helperSprite", &ScreenGame::_helperSprite);
        f.Field("_NO_ADS_Button", &ScreenGame::_NO_ADS_Button);
        f.Field("_NO_ADS_ButtonReact", &ScreenGame::_NO_ADS_ButtonReact);
        f.Method("Show_Settings", &ScreenGame::Show_Settings);
        f.Method("Show_Hide_NO_ADS_Btn", &ScreenGame::Show_Hide_NO_ADS_Btn);
        f.Method("OnShow_NO_ADS_IAP_Popup", &ScreenGame::OnShow_NO_ADS_IAP_Popup);
        f.Method("UpdateNOADS", &ScreenGame::UpdateNOADS));

    using EResourceType = GlobalDefines::EResourceType;

    Platform::Ref<PrefabPool> _resourceSlotPool;
    Platform::Ref<Platform::RectTransform> _resourceSlotRoot;
    Platform::Ref<Platform::Text> _coinAmount;
    Platform::Ref<Platform::RectTransform> _coinsRect;
    Platform::Ref<Platform::Text> _helpersAmount;
    Platform::Ref<Platform::RectTransform> _helpersRect;
    Platform::Ref<Platform::RectTransform> _indicatorPanel;
    Platform::Ref<Platform::SceneObject> _content;
    Platform::Ref<Platform::SceneObject> _helperCountObj;
    Platform::Array<Platform::Ref<Platform::RectTransform>> _helperIndicators;
    Platform::Ref<Platform::Image> _currencyIcon;
    Platform::Ref<Platform::Sprite> _helperSprite;
    Platform::Ref<Platform::SceneObject> _NO_ADS_Button;
    Platform::Ref<ReactBounce> _NO_ADS_ButtonReact;
    Platform::Ref<ResourceSlot> _tmpSlot;
    Platform::Ref<Platform::SceneObject> _tmpObj;
    // The slots shown, in the order their types first became positive.
    std::vector<std::pair<EResourceType, Platform::Ref<ResourceSlot>>> _slotRefs;

    // World position of the coin counter; the zero vector without one.
    Platform::Vector3 _pCoinPosition() const;
    bool _pContentVisible() const;

    void UpdateResourceSlots();
    ResourceSlot* CreateNewSlot(EResourceType resourceType, int initialAmount);
    void RemoveSlot(EResourceType resourceType);
    bool HasResourceSlot(EResourceType resourceType) const;
    Platform::Vector3 GetSlotPosition(EResourceType resourceType) const;

    void PulseInventorySlot(EResourceType resourceType);
    void PulseCoins();
    void PulseHelpers();
    // Stops the target's tweens, resets its scale and punches it by a quarter.
    static void Pulse(Platform::Transform* target);

    void ToggleContent(bool isActive);
    void OnCoinValueChanged(int delta);
    void OnResourceChanged(EResourceType resourceType, int delta);
    void OnHelpersChanged();
    Platform::Sprite* GetCurrencySprite() const;
    Platform::Sprite* GetHelperSprite() const { return _helperSprite.Get(); }

    // Bound to buttons; they do nothing.
    void Show_Settings() {}
    void Show_Hide_NO_ADS_Btn() {}
    void OnShow_NO_ADS_IAP_Popup() {}
    void UpdateNOADS() {}

    // Places an indicator for each world point in order and hides the unused ones.
    void PlaceHelperIndicators(const std::vector<Platform::Vector3>& requesters);

    // The screen point of a world point; a point beside or behind the camera is first moved
    // just in front of the camera plane, so it projects toward its own side.
    static Platform::Vector3 WorldToScreenPointProjected(const Platform::Camera& camera, const Platform::Vector3& worldPos);
    // The point itself when strictly inside the screen; otherwise the point on the screen's edge
    // (less the buffer) toward it from the centre, with its direction in degrees from up toward right.
    static Platform::Vector3 ScreenPointEdgeClamp(const Platform::Vector3& screenPos, float edgeBuffer, float& angleDeg,
                                                  bool& onScreen);

    void OnNewScreensRegistered() override;
    void OnShowScreen() override;

protected:
    void OnFrame() override;
    void OnDestroy() override;

private:
    ResourceSlot* FindSlot(EResourceType resourceType) const;
    void Subscribe();
    void Unsubscribe();
    void SetHudHooks();

    bool _subscribed = false;
    Platform::Callback<void(EResourceType, int)> _onResourceChanged;
    Platform::Callback<void(int)> _onCoinValueChanged;
};
