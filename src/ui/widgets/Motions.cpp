/*
 * Moves objects with clocks that start at 1 and fall to 0, each losing delta time divided by its
 * length in seconds. The first frame records a displaced start position, and later frames blend
 * from it in world space. In FadeInUpandOut each clock that runs out starts the next one: rise,
 * hold, fade. RotateUIElement keeps no clock and just turns by its speed.
 */
#include "ui/widgets/Motions.h"

#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/reflection/Registry.h"
#include "ui/widgets/ReactionCurves.h"

PLATFORM_REGISTER(SlideInFromLeft, Platform::Component, f.Field("_fadeInAnimTime", &Self::_fadeInAnimTime);
                  f.Field("_fadeInLength", &Self::_fadeInLength); f.Field("_fadeInTimeFrac", &Self::_fadeInTimeFrac);
                  f.Field("_fadeInDistance", &Self::_fadeInDistance); f.Field("_startPos", &Self::_startPos));
PLATFORM_REGISTER(FadeInUpandOut, Platform::Component, f.Field("_fadeInAnimTime", &Self::_fadeInAnimTime);
                  f.Field("_fadeOutAnimTime", &Self::_fadeOutAnimTime);
                  f.Field("_textHoldAnimTime", &Self::_textHoldAnimTime);
                  f.Field("_fadeInLength", &Self::_fadeInLength); f.Field("_fadeOutLength", &Self::_fadeOutLength);
                  f.Field("_textHoldLength", &Self::_textHoldLength);
                  f.Field("_fadeInTimeFrac", &Self::_fadeInTimeFrac);
                  f.Field("_fadeOutTimeFrac", &Self::_fadeOutTimeFrac);
                  f.Field("_textHoldTimeFrac", &Self::_textHoldTimeFrac);
                  f.Field("_fadeInDistance", &Self::_fadeInDistance);
                  f.Field("_fadeOutDistance", &Self::_fadeOutDistance);
                  f.Field("_textWorldSpace", &Self::_textWorldSpace); f.Field("_startPos", &Self::_startPos);
                  f.Field("_holdPos", &Self::_holdPos); f.Field("_image", &Self::_image));
PLATFORM_REGISTER(RotateUIElement, Platform::Component, f.Field("speed", &Self::speed));

using Platform::Vector3;

// ---------------------------------------------------------------- SlideInFromLeft

void SlideInFromLeft::OnFirstFrame() {
    Component::OnFirstFrame();
    // Worked out once, so a later change of `_fadeInLength` has no effect, and the length must not
    // be 0. A length of 0.5 gives 2, which empties the clock in half a second.
    _fadeInTimeFrac = 1.0f / _fadeInLength;
    _startPos = GetTransform()->Position() - Vector3(_fadeInDistance, 0, 0);
    GetTransform()->SetPosition(_startPos);
}

void SlideInFromLeft::OnFrame() {
    // An empty clock means idle. The frame that empties it still runs to the end, which places the
    // object at the end of the curve.
    if (_fadeInAnimTime <= 0.0f) return;
    _fadeInAnimTime -= Platform::Time::DeltaTime() * _fadeInTimeFrac;
    if (_fadeInAnimTime < 0.0f) _fadeInAnimTime = 0.0f;
    // `e` is the share of the start position still left, going from 1 to 0. Placed at x 5 with
    // distance 2, the start is 3, and e = 0.25 gives 0.25 * 3 + 0.75 * 5 = 4.5.
    const float e = ReactionCurves::ExpoOut(1.0f, 0.0f, 1.0f - _fadeInAnimTime);
    // Reads the position afresh, so y and z set elsewhere survive.
    Vector3 p = GetTransform()->Position();
    p.x = e * _startPos.x + (1.0f - e) * (_startPos.x + _fadeInDistance);
    GetTransform()->SetPosition(p);
}

// ---------------------------------------------------------------- FadeInUpandOut

Platform::Transform* FadeInUpandOut::Target() const {
    if (Platform::Text* text = _textWorldSpace.Get()) return text->GetTransform();
    return GetTransform();
}

void FadeInUpandOut::SetAlpha(float alpha) {
    // The text goes before the image, as in Target. With neither, the motion runs without a fade.
    Platform::Graphic* g = _textWorldSpace.Get();
    if (g == nullptr) g = _image.Get();
    if (g == nullptr) return;
    Platform::Color c = g->GetColor();
    c.a = alpha;
    g->SetColor(c);
}

void FadeInUpandOut::SetWorldY(float y) {
    Platform::Transform* t = Target();
    Vector3 p = t->Position();
    p.y = y;
    t->SetPosition(p);
}

void FadeInUpandOut::OnFirstFrame() {
    Component::OnFirstFrame();
    _image.Reset(GetComponent<Platform::Image>());
    _fadeInTimeFrac = 1.0f / _fadeInLength;
    _fadeOutTimeFrac = 1.0f / _fadeOutLength;
    _textHoldTimeFrac = 1.0f / _textHoldLength;
    // The displacement is taken from where the target was placed, so this must run before any
    // SetWorldY.
    _startPos = Target()->Position() - Vector3(0, _fadeInDistance, 0);
    Target()->SetPosition(_startPos);
}

void FadeInUpandOut::Reset() {
    // Only the clocks change here; the next OnFrame moves the target back towards `_startPos` and
    // sets the alpha.
    _textHoldAnimTime = 0;
    _fadeInAnimTime = 1;
    _fadeOutAnimTime = 0;
}

void FadeInUpandOut::OnFrame() {
    const float dt = Platform::Time::DeltaTime();
    // The three stages are separate ifs, so a stage that ends hands over within the same frame and
    // the next one already loses this frame's time.
    if (_fadeInAnimTime > 0.0f) {
        _fadeInAnimTime -= dt * _fadeInTimeFrac;
        // At exactly 0 too, or a clock landing on it would stall the sequence.
        if (_fadeInAnimTime <= 0.0f) {
            _fadeInAnimTime = 0.0f;
            _textHoldAnimTime = 1.0f;
        }
        // The clock itself is the progress, so the curve is played backwards and `b` goes from 1
        // to 0. At b = 0.5 the target is halfway up with alpha 0.25.
        const float b = ReactionCurves::BounceOut(0.0f, 1.0f, _fadeInAnimTime);
        SetWorldY(b * _startPos.y + (1.0f - b) * (_startPos.y + _fadeInDistance));
        SetAlpha((1.0f - b) * (1.0f - b));
    }
    if (_textHoldAnimTime > 0.0f) {
        _textHoldAnimTime -= dt * _textHoldTimeFrac;
        if (_textHoldAnimTime <= 0.0f) {
            _textHoldAnimTime = 0.0f;
            _fadeOutAnimTime = 1.0f;
            // Taken when the hold ends, so the last rise starts from where the target is then,
            // even if it was moved meanwhile.
            _holdPos = Target()->Position();
        }
    }
    if (_fadeOutAnimTime > 0.0f) {
        _fadeOutAnimTime -= dt * _fadeOutTimeFrac;
        if (_fadeOutAnimTime < 0.0f) _fadeOutAnimTime = 0.0f;
        const float o = _fadeOutAnimTime;
        // With o = 0.5 and distance 2 the target is 1 above the hold position, at alpha 0.25.
        SetWorldY(o * _holdPos.y + (1.0f - o) * (_holdPos.y + _fadeOutDistance));
        SetAlpha(o * o);
    }
}

// ---------------------------------------------------------------- RotateUIElement

void RotateUIElement::OnPhysicsStep() {
    // At speed 1 a step of 0.02 s turns 7.2 degrees; a negative speed turns the other way.
    GetTransform()->Rotate(Vector3(0, 0, 360.0f * speed * Platform::Time::DeltaTime()));
}
