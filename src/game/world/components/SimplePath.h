#pragma once
#include "platform/Component.h"
#include "platform/math/Vector3.h"
#include "platform/reflection/Array.h"
#include "platform/reflection/Registry.h"

// A polyline whose corners are offsets from the component's world position (not rotated),
// walked by distance. The derived lists are kept with the scene.
class SimplePath : public Platform::Component {
    PLATFORM_REFLECT(SimplePath, Platform::Component,
                     f.Field("path", &Self::path);
                     f.Field("directions", &Self::directions);
                     f.Field("distances", &Self::distances));

public:
    static constexpr const char* DEBUG_LOG_PREFIX = "[SimplePath] ";

    // Where a walk along the path ended up.
    struct TraverseData {
        bool atEnd = false;
        int index = 0;
        float dist = 0;
        Platform::Vector3 point;
    };

    Platform::Array<Platform::Vector3> path;
    Platform::Array<Platform::Vector3> directions;
    Platform::Array<float> distances;

    TraverseData Traverse(int index, float dist);
    // The point moved sideways by cross(direction of the start segment, up) × perpValue.
    TraverseData Traverse(int index, float dist, float perpValue);
    Platform::Vector3 GetDirection(int index) const;
    float GetDistance(int index) const;
    float GetTotalDistance();
    Platform::Vector3 GetRandomPoint();
    Platform::Vector3 GetRandomPoint(float perpRange);
    void UpdateData();

    // The segments as the editor's scene-view aid draws them, start and end of each.
    std::vector<std::pair<Platform::Vector3, Platform::Vector3>> GizmoLines() const;

private:
    // Derived lists that do not match the corners would be read out of range.
    void EnsureData();
    Platform::Vector3 Origin() const;
};
