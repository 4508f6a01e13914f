#pragma once
// Reactions that squash, stretch and shake an object on request. Each keeps its bases on its
// first frame and runs a clock that its trigger sets and the scaled frame time lowers.
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

// A squash to 0.618 of the base that springs back elastically.
class ReactBounce : public Platform::Component {
public:
    float reactAnimTime = 0;
    Platform::Vector3 baseScale;
    float animSpeed = 1;
    Platform::Vector3 baseLocalPosition;
    bool bypassHorizontal = false;

    // With `addHaptic`, a medium vibration for a fraction below 1, else a heavy one.
    void Bounce(float animFrac, bool addHaptic);

protected:
    void OnFirstFrame() override;
    void OnFrame() override;
};

// Starts squashed to 0.382 of its height and grows up out of the ground when told.
class ReactGrow : public Platform::Component {
public:
    float reactAnimTime = 0;
    Platform::Vector3 baseScale;
    float animSpeed = 1;
    Platform::Vector3 baseLocalPosition;
    Platform::Vector3 growVel;
    bool growing = false;

    void Grow();
    void SetBaseScale(const Platform::Vector3& scale) { baseScale = scale; }

protected:
    void OnFirstFrame() override;
    void OnFrame() override;
};

// A grow that keeps the object's aspect: only its height and its rectangle's height settle back.
class ReactGrowOriginalAspect : public Platform::Component {
public:
    float reactAnimTime = 0;
    Platform::Vector3 baseScale;
    Platform::Vector2 baseRectSize;
    float animSpeed = 1;
    Platform::Vector3 baseLocalPosition;
    Platform::Vector3 growVel;
    bool growing = false;
    Platform::Ref<Platform::RectTransform> rectTrans;
    Platform::Vector2 growRectVel;

    void Grow();
    void SetBaseScale(const Platform::Vector3& scale) { baseScale = scale; }

protected:
    void OnFirstFrame() override;
    void OnFrame() override;
};

// A shake that can fade an image in and out with it and repeat.
class ReactShock : public Platform::Component {
public:
    float reactAnimTime = 0;
    float baseAnimTime = 0;
    Platform::Vector3 baseScale;
    float animSpeed = 1;
    Platform::Vector3 baseLocalPosition;
    Platform::Ref<Platform::Image> _img;
    Platform::Color _imgBaseColor;
    bool bypassHorizontal = false;
    bool fadeImage = false;
    bool repeat = false;

    void Bounce(float animFrac, bool addHaptic);
    // Stops the fade and rewinds the clock to its kept length.
    void ResetAnim();

protected:
    void OnFirstFrame() override;
    void OnFrame() override;
};
