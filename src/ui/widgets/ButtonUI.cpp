/*
 * Plays a short squeeze on click, measured from the scale the object had on its first frame.
 */
#include "ui/widgets/ButtonUI.h"

#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/reflection/Registry.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"

PLATFORM_REGISTER(ButtonUI, Platform::Component, );
PLATFORM_REGISTER(ScaleOnPressUI, ButtonUI, f.Field("_baseScale", &Self::_baseScale); f.Field("_scale", &Self::_scale));

void ScaleOnPressUI::OnFirstFrame() {
    ButtonUI::OnFirstFrame();
    _baseScale = GetTransform()->LocalScale();
}

void ScaleOnPressUI::OnPointerClick(Platform::PointerEventData& data) {
    (void)data;
    // An object without a Button still animates; only a button that is present and not
    // interactable blocks it.
    if (const auto* button = GetComponent<Platform::Button>(); button != nullptr && !button->Interactable()) return;
    Platform::Tweens& tweens = Platform::Tweens::Current();
    // With `_scale` at 0.9 it shrinks to 90% in 0.1 s, then returns in another 0.1 s.
    tweens.CreateSequence()
        .Append(tweens.Scale(GetTransform(), _baseScale * _scale, 0.1f))
        .Append(tweens.Scale(GetTransform(), _baseScale, 0.1f));
}
