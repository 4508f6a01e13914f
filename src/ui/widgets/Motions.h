#pragma once
// Entrance and floating-text motions on scaled frame time, and a spinner on physics steps.
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/math/Vector3.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// Waits `_fadeInDistance` to the left of where it was placed, and slides back in on StartSlide.
class SlideInFromLeft : public Platform::Component {
public:
    float _fadeInAnimTime = 0;
    float _fadeInLength = 0.5f;
    float _fadeInTimeFrac = 1;
    float _fadeInDistance = 2;
    Platform::Vector3 _startPos;

    void StartSlide() { _fadeInAnimTime = 1; }

protected:
    void OnFirstFrame() override;
    void OnFrame() override;
};

// A floating text or image: waits below its place, bounces up into view on Reset, holds, then
// rises further while it fades out. Only the alpha of its colour changes.
class FadeInUpandOut : public Platform::Component {
public:
    float _fadeInAnimTime = 0;
    float _fadeOutAnimTime = 0;
    float _textHoldAnimTime = 0;
    float _fadeInLength = 0.5f;
    float _fadeOutLength = 0.5f;
    float _textHoldLength = 1;
    float _fadeInTimeFrac = 1;
    float _fadeOutTimeFrac = 1;
    float _textHoldTimeFrac = 1;
    float _fadeInDistance = 2;
    float _fadeOutDistance = 2;
    Platform::Ref<Platform::Text> _textWorldSpace;
    Platform::Vector3 _startPos;
    Platform::Vector3 _holdPos;
    Platform::Ref<Platform::Image> _image;

    // Starts the sequence from the beginning.
    void Reset();

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    Platform::Transform* Target() const;
    void SetAlpha(float alpha);
    void SetWorldY(float y);
};

// Turns about its own z axis, `speed` turns a second, on every physics step.
class RotateUIElement : public Platform::Component {
public:
    float speed = 1;

protected:
    void OnPhysicsStep() override;
};
