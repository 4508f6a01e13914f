#pragma once
#include "core/seams/VeltoMonoSingleton.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/ui/CanvasGroup.h"

// Fades a canvas group to an alpha and gates its input at once. Both faders start hidden.
namespace CanvasGroupFade {
void Fade(Platform::CanvasGroup* group, float finalAlpha, float duration, bool isInteractable);
}

class HueFader : public Platform::Component {
public:
    static constexpr const char* LOG_TAG = "[HueFader] ";

    Platform::Ref<Platform::CanvasGroup> _canvasGroup;

    void Fade(float finalAlpha, float duration, bool isInteractable);
    void FadeOut() { Fade(0, 0.25f, false); }

protected:
    void OnFirstFrame() override;

private:
    // A fade asked for before the first frame (a panel made and shown at once) is kept.
    bool _fadeRequested = false;
};

// The on-screen joystick's fader; one per game.
class JoystickFader : public VeltoMonoSingleton<JoystickFader> {
public:
    static constexpr const char* LOG_TAG = "[JoystickFader] ";

    Platform::Ref<Platform::CanvasGroup> _canvasGroup;

    void Fade(float finalAlpha, float duration, bool isInteractable);

protected:
    void OnFirstFrame() override;
};
