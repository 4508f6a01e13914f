#pragma once
#include <cstdint>

#include "game/characters/BehaviourBase.h"
#include "platform/SceneObject.h"
#include "platform/reflection/Registry.h"
#include "ui/screens/ScreenBase.h"

// The popup that offers a tile a free helper: an icon for the work asked for, a hand pointing
// at the button while the first-time-user experience runs, and a decision read on its exit.
class ScreenOverlayAssignHelper : public ScreenBaseT<ScreenOverlayAssignHelper> {
    PLATFORM_REFLECT(ScreenOverlayAssignHelper, ScreenBase,
        f.Field("_netIcon", &Self::_netIcon);
        f.Field("_wheelIcon", &Self::_wheelIcon);
        f.Field("_armoryIcon", &Self::_armoryIcon);
        f.Field("_ftueHand", &Self::_ftueHand);
        f.Method("OnBtnAssign", &Self::OnBtnAssign);
        f.Method("OnBtnClose", &Self::OnBtnClose));

public:
    static constexpr const char* DEBUG_LOG_PREFIX = "[ScreenOverlayAssignHelper] ";
    static constexpr float JOYSTICK_FADE_DURATION = 0.25f;

    enum class EDecision : std::int32_t { NONE = 0, YES = 1, NO = 2 };

    Platform::Ref<Platform::SceneObject> _netIcon;
    Platform::Ref<Platform::SceneObject> _wheelIcon;
    Platform::Ref<Platform::SceneObject> _armoryIcon;
    Platform::Ref<Platform::SceneObject> _ftueHand;

    static EDecision _decision;
    static EDecision _pDecision() { return _decision; }

    void OnShowScreen() override;
    void OnExitScreen() override;

    void SetIcon(BehaviourBase::EBehaviour behaviour);
    void OnBtnAssign();
    void OnBtnClose();
    void ToggleFtueHand(bool isActive);
};
