/*
 * Scales objects along easing curves while a clock, `reactAnimTime`, falls to 0 at `animSpeed`
 * units a second. The first frame records the base scale and position; Bounce or Grow sets the
 * clock, and OnFrame applies the curve before lowering it. Curve steps are computed from the
 * recorded base, not from the last frame, so a restart halfway does not build up error. The grows
 * then ease the remaining way to the base with a smooth damp.
 */
#include "ui/widgets/Reactions.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/math/SmoothDamp.h"
#include "platform/reflection/Registry.h"
#include "ui/audio/HapticManager.h"
#include "ui/widgets/ReactionCurves.h"

PLATFORM_REGISTER(ReactBounce, Platform::Component, f.Field("reactAnimTime", &Self::reactAnimTime);
                  f.Field("baseScale", &Self::baseScale); f.Field("animSpeed", &Self::animSpeed);
                  f.Field("baseLocalPosition", &Self::baseLocalPosition);
                  f.Field("bypassHorizontal", &Self::bypassHorizontal));
PLATFORM_REGISTER(ReactGrow, Platform::Component, f.Field("reactAnimTime", &Self::reactAnimTime);
                  f.Field("baseScale", &Self::baseScale); f.Field("animSpeed", &Self::animSpeed);
                  f.Field("baseLocalPosition", &Self::baseLocalPosition); f.Field("growVel", &Self::growVel);
                  f.Field("growing", &Self::growing));
PLATFORM_REGISTER(ReactGrowOriginalAspect, Platform::Component, f.Field("reactAnimTime", &Self::reactAnimTime);
                  f.Field("baseScale", &Self::baseScale); f.Field("baseRectSize", &Self::baseRectSize);
                  f.Field("animSpeed", &Self::animSpeed); f.Field("baseLocalPosition", &Self::baseLocalPosition);
                  f.Field("growVel", &Self::growVel); f.Field("growing", &Self::growing);
                  f.Field("rectTrans", &Self::rectTrans); f.Field("growRectVel", &Self::growRectVel));
PLATFORM_REGISTER(ReactShock, Platform::Component, f.Field("reactAnimTime", &Self::reactAnimTime);
                  f.Field("baseAnimTime", &Self::baseAnimTime); f.Field("baseScale", &Self::baseScale);
                  f.Field("animSpeed", &Self::animSpeed); f.Field("baseLocalPosition", &Self::baseLocalPosition);
                  f.Field("_img", &Self::_img); f.Field("_imgBaseColor", &Self::_imgBaseColor);
                  f.Field("bypassHorizontal", &Self::bypassHorizontal); f.Field("fadeImage", &Self::fadeImage);
                  f.Field("repeat", &Self::repeat));

namespace {
using Platform::Vector3;

void Vibrate(float animFrac, bool addHaptic) {
    if (!addHaptic) return;
    // A full or stronger reaction gets the heavy impact, a partial one the medium.
    HapticManager::DoHaptic(animFrac < 1.0f ? eHapticType::MEDIUM_IMPACT : eHapticType::HEAVY_IMPACT);
}

// At clock 1 the curve gives 0, so the factor starts at 0.618; at clock 0 it gives 1, so the
// factor ends at 0.382 + 0.618 = 1. The absolute value keeps an overshoot from mirroring the
// object.
float BounceFactor(float t) { return std::fabs(0.382f * ReactionCurves::ElasticIn(1.0f, 0.0f, t) + 0.618f); }

float ShockFactor(float t) {
    // The larger of the two curves wins. At clock 1 that is 0.18, for a factor of about 0.44; at
    // clock 0 it is 1.182, and the last multiplier brings 0.618 * 1.182 + 0.382 = 1.112 back to
    // about 1.
    const float e = std::max(ReactionCurves::ElasticIn(1.182f, 0.18f, t), 1.182f * ReactionCurves::BounceIn(1.0f, 0.0f, t));
    return std::fabs((0.618f * e + 0.382f) * 0.8988457f);
}

void ScaleBy(Platform::Transform* t, const Vector3& base, float f, bool onlyVertical) {
    if (onlyVertical) {
        // Starts from the current scale, so x and z keep whatever they have now.
        Vector3 s = t->LocalScale();
        s.y = f * base.y;
        t->SetLocalScale(s);
    } else {
        t->SetLocalScale(base * f);
    }
}

// One frame of a reaction clock, which stops at 0.
void Lower(float& t, float animSpeed) {
    t -= Platform::Time::DeltaTime() * animSpeed;
    if (t <= 0.0f) t = 0.0f;
}

// The elastic rise of the grows: height and height above the base position follow the factor.
float GrowStep(Platform::Transform* tr, const Vector3& baseScale, const Vector3& basePos, float t) {
    const float f = BounceFactor(t);
    Vector3 s = tr->LocalScale();
    s.y = f * baseScale.y;
    tr->SetLocalScale(s);
    Vector3 p = tr->LocalPosition();
    // The offset is in local units, whatever the scale: factor 0.618 puts the object 0.382 below
    // its base, factor 1 on it.
    p.y = basePos.y - 1.0f + f;
    tr->SetLocalPosition(p);
    return f;
}
}  // namespace

// ---------------------------------------------------------------- ReactBounce

void ReactBounce::OnFirstFrame() {
    Component::OnFirstFrame();
    baseScale = GetTransform()->LocalScale();
    baseLocalPosition = GetTransform()->LocalPosition();
}

void ReactBounce::Bounce(float animFrac, bool addHaptic) {
    reactAnimTime = animFrac;
    Vibrate(animFrac, addHaptic);
}

void ReactBounce::OnFrame() {
    // While idle the scale is not written, which leaves other code free to set it.
    if (reactAnimTime <= 0.0f) {
        reactAnimTime = 0.0f;
        return;
    }
    ScaleBy(GetTransform(), baseScale, BounceFactor(reactAnimTime), bypassHorizontal);
    Lower(reactAnimTime, animSpeed);
}

// ---------------------------------------------------------------- ReactGrow

void ReactGrow::OnFirstFrame() {
    Component::OnFirstFrame();
    Platform::Transform* tr = GetTransform();
    baseScale = tr->LocalScale();
    // The base is saved before the squash, or the squashed height would become the goal. The
    // object waits at 0.382 of its height until Grow.
    Vector3 squashed = baseScale;
    squashed.y = 0.382f * baseScale.y;
    tr->SetLocalScale(squashed);
    baseLocalPosition = tr->LocalPosition();
}

void ReactGrow::Grow() {
    reactAnimTime = 1.0f;
    // OnFrame does not clear this, so the settling goes on after the rise.
    growing = true;
}

void ReactGrow::OnFrame() {
    Platform::Transform* tr = GetTransform();
    if (reactAnimTime > 0.0f) {
        GrowStep(tr, baseScale, baseLocalPosition, reactAnimTime);
        Lower(reactAnimTime, animSpeed);
        return;
    }
    reactAnimTime = 0.0f;
    // Without this check the waiting object would grow by itself. `growVel` carries the damping
    // speed from one frame to the next.
    if (growing)
        tr->SetLocalScale(Platform::SmoothDamp(tr->LocalScale(), baseScale, growVel, ReactionCurves::kSmoothTime,
                                               std::numeric_limits<float>::infinity(), Platform::Time::DeltaTime()));
}

// ---------------------------------------------------------------- ReactGrowOriginalAspect

void ReactGrowOriginalAspect::OnFirstFrame() {
    Component::OnFirstFrame();
    Platform::Transform* tr = GetTransform();
    baseScale = tr->LocalScale();
    baseLocalPosition = tr->LocalPosition();
    // The rect is optional; without one only the scale and height react. Unlike ReactGrow, nothing
    // is squashed here before Grow.
    if (auto* rect = GetComponent<Platform::RectTransform>()) {
        rectTrans.Reset(rect);
        baseRectSize = rect->Size();
    }
}

void ReactGrowOriginalAspect::Grow() {
    reactAnimTime = 1.0f;
    growing = true;
}

void ReactGrowOriginalAspect::OnFrame() {
    Platform::Transform* tr = GetTransform();
    Platform::RectTransform* rect = rectTrans.Get();
    if (reactAnimTime > 0.0f) {
        const float f = GrowStep(tr, baseScale, baseLocalPosition, reactAnimTime);
        // Width and height both follow the factor: a 100 by 50 rect at 0.618 becomes 61.8 by 30.9.
        if (rect) rect->SetSize(baseRectSize * f);
        Lower(reactAnimTime, animSpeed);
    } else {
        reactAnimTime = 0.0f;
    }
    // Unlike in ReactGrow, the damping also runs during the rise, on top of this frame's step. The
    // next step starts from the base again, so only the damping speeds carry over.
    if (!growing) return;
    const float dt = Platform::Time::DeltaTime();
    constexpr float kNoCap = std::numeric_limits<float>::infinity();
    Vector3 s = tr->LocalScale();
    s.y = Platform::SmoothDamp(s.y, baseScale.y, growVel.y, ReactionCurves::kSmoothTime, kNoCap, dt);
    tr->SetLocalScale(s);
    if (rect) {
        Platform::Vector2 size = rect->Size();
        size.y = Platform::SmoothDamp(size.y, baseRectSize.y, growRectVel.y, ReactionCurves::kSmoothTime, kNoCap, dt);
        rect->SetSize(size);
    }
}

// ---------------------------------------------------------------- ReactShock

void ReactShock::OnFirstFrame() {
    Component::OnFirstFrame();
    // The clock's value before the first frame is kept as the restart value. If it is above 0, the
    // reaction plays without a call to Bounce.
    baseAnimTime = reactAnimTime;
    baseScale = GetTransform()->LocalScale();
    baseLocalPosition = GetTransform()->LocalPosition();
    if (fadeImage) {
        _img.Reset(GetComponent<Platform::Image>());
        if (Platform::Image* img = _img.Get()) {
            // The colour must be saved before the alpha is cleared, because OnFrame scales the
            // saved alpha.
            _imgBaseColor = img->GetColor();
            Platform::Color c = _imgBaseColor;
            c.a = 0.0f;
            img->SetColor(c);
        }
    }
}

void ReactShock::Bounce(float animFrac, bool addHaptic) {
    reactAnimTime = animFrac;
    Vibrate(animFrac, addHaptic);
}

void ReactShock::ResetAnim() {
    // Fading stops for good here, so the image keeps the alpha it has at this moment.
    fadeImage = false;
    reactAnimTime = baseAnimTime;
}

void ReactShock::OnFrame() {
    if (reactAnimTime > 0.0f) {
        ScaleBy(GetTransform(), baseScale, ShockFactor(reactAnimTime), bypassHorizontal);
        Lower(reactAnimTime, animSpeed);
    } else {
        reactAnimTime = 0.0f;
    }
    if (fadeImage) {
        if (Platform::Image* img = _img.Get()) {
            // Only the alpha changes. At clock 1 it is 0.09 * 1.82, about 0.16 of the kept alpha;
            // at clock 0 it is 1.82 times that alpha.
            Platform::Color c = img->GetColor();
            // May rise above the kept alpha; stored as computed.
            c.a = (1.0f - 0.91f * reactAnimTime * reactAnimTime) * 1.82f * _imgBaseColor.a;
            img->SetColor(c);
        }
    }
    // The exact comparison works because both branches above leave precisely 0 when the clock has
    // run out. The fade has had its last step by now, so repeats only scale. A restart value of 0
    // leaves the object idle.
    if (repeat && reactAnimTime == 0.0f) {
        fadeImage = false;
        reactAnimTime = baseAnimTime;
    }
}
