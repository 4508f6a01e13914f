/*
 * Holds a bubble's parts, its own status and two statics. Callers change the status through Show
 * and Hide, and the late-frame step brings the look into line over the next frames, so GetStatus
 * can say Hidden while the bubble is still fading.
 */
#pragma once
#include <cstdint>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/reflection/Registry.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// A world-space bubble that faces the way the main camera looks and fades and grows in while
// shown, out while hidden.
class SpeechBubble : public Platform::Component {
public:
    enum class DisplayStatus : std::int32_t { Hidden = 0, Showing = 1 };

    PLATFORM_REFLECT(SpeechBubble, Platform::Component,
                     f.Field("_canvasGroup", &Self::_canvasGroup);
                     f.Field("_srcImg", &Self::_srcImg);
                     f.Field("_srcText", &Self::_srcText);
                     f.Field("_destText", &Self::_destText);
                     f.Field("_displayStatus", &Self::_displayStatus));

    // Alpha per second: a full fade takes 0.5 s.
    static constexpr float FADE_RATE = 2.0f;
    // Scale per second: full growth takes 0.25 s, so the size settles before the fade is done.
    static constexpr float SCALE_RATE = 4.0f;

    Platform::Ref<Platform::CanvasGroup> _canvasGroup;
    Platform::Ref<Platform::Image> _srcImg;
    Platform::Ref<Platform::Text> _srcText;
    Platform::Ref<Platform::Text> _destText;
    DisplayStatus _displayStatus = DisplayStatus::Hidden;

    // Shared by every bubble.
    static bool _hideAll;
    static Platform::Ref<SpeechBubble> _closestBubble;

    Platform::Text* _pSourceText() const { return _srcText.Get(); }
    Platform::Text* _pDestinationText() const { return _destText.Get(); }

    void Show() { _displayStatus = DisplayStatus::Showing; }
    void Hide();
    DisplayStatus GetStatus() const { return _displayStatus; }
    void SetExchangeSourceSprite(Platform::Sprite* exchange);
    // Acts on every bubble at once; each shrinks away at the usual rates.
    static void HideAll(bool hide) { _hideAll = hide; }

protected:
    void OnCreate() override;
    void OnLateFrame() override;
};
