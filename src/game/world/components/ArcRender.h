/*
 * Declares a component whose public fields mix editor settings with working values that the frame
 * pass overwrites.
 */
#pragma once
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Transform.h"
#include "platform/graphics/LineRenderer.h"
#include "platform/math/Vector3.h"
#include "platform/reflection/Registry.h"

// A line bowed away from gravity between its object and an end point, its points crowding
// towards the start.
class ArcRender : public Platform::Component {
    PLATFORM_REFLECT(ArcRender, Platform::Component,
                     f.Field("endPointTransform", &Self::endPointTransform);
                     f.Field("pointDensity", &Self::pointDensity);
                     f.Field("arcAmplitude", &Self::arcAmplitude);
                     f.Field("swayValue", &Self::swayValue));

public:
    Platform::Ref<Platform::LineRenderer> line;
    Platform::Ref<Platform::Transform> endPointTransform;
    // Points per unit of distance, rounded down in total.
    float pointDensity = 3;
    // Squared to get the height of the bow: 10 lifts the middle by 100 units, and the sign makes
    // no difference.
    float arcAmplitude = 10;
    int pointsInLineRenderer = 0;
    Platform::Vector3 vectorFromStartToEnd;
    Platform::Vector3 arcDirection;
    float swayValue = 0;

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    // Stays false when no end point was set at the first frame; nothing is drawn then.
    bool _ready = false;
};
