/*
 * Measures and walks a path of points given relative to this object's position, the first leg
 * running from the object to path[0]. UpdateData fills directions and distances, where entry i
 * describes the leg ending at path[i]; Traverse and the random points build on them.
 */
#include "game/world/components/SimplePath.h"

#include <string>

#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Transform.h"

using Platform::Vector3;

Vector3 SimplePath::Origin() const { return GetTransform() ? GetTransform()->Position() : Vector3(); }

Vector3 SimplePath::GetDirection(int index) const {
    if (index < 0 || index >= static_cast<int>(path.size())) return Vector3();
    const auto i = static_cast<std::size_t>(index);
    return i == 0 ? path[0].Normalized() : (path[i] - path[i - 1]).Normalized();
}

float SimplePath::GetDistance(int index) const {
    if (index < 0 || index >= static_cast<int>(path.size())) return 0;
    const auto i = static_cast<std::size_t>(index);
    return i == 0 ? path[0].Magnitude() : Vector3::Distance(path[i - 1], path[i]);
}

void SimplePath::UpdateData() {
    directions.clear();
    distances.clear();
    for (int i = 0; i < static_cast<int>(path.size()); ++i) {
        directions.push_back(GetDirection(i));
        distances.push_back(GetDistance(i));
    }
}

// Compares sizes only, so after moving a point without changing their number, UpdateData must be
// called.
void SimplePath::EnsureData() {
    if (directions.size() == path.size() && distances.size() == path.size()) return;
    Platform::Log::Error(std::string(DEBUG_LOG_PREFIX) + " " + Name() + ": directions " +
                             std::to_string(directions.size()) + " and distances " + std::to_string(distances.size()) +
                             " do not match path " + std::to_string(path.size()) + "; rebuilt",
                         this);
    UpdateData();
}

float SimplePath::GetTotalDistance() {
    EnsureData();
    float total = 0;
    for (float d : distances) total += d;
    return total;
}

// Walks dist from the start of leg index, forwards or backwards. With legs of 3 and 4, index 0 and
// dist 5 end 2 along leg 1, and index 1 with dist -1 ends 2 along leg 0. The first field of the
// result is true when the walk was cut off at an end.
SimplePath::TraverseData SimplePath::Traverse(int index, float dist) {
    EnsureData();
    const Vector3 o = Origin();
    const int n = static_cast<int>(path.size());
    if (n == 0) return {true, 0, 0, o};
    auto last = [&] {
        return TraverseData{true, n - 1, distances[static_cast<std::size_t>(n - 1)], o + path[static_cast<std::size_t>(n - 1)]};
    };
    if (index > n - 1) return last();
    if (index < 0) return {true, 0, 0, o};
    int i = index;
    // A distance equal to the leg's length stays on that leg, so landing exactly on the last point
    // does not count as cut off.
    while (i < n && dist > distances[static_cast<std::size_t>(i)]) {
        dist -= distances[static_cast<std::size_t>(i)];
        ++i;
    }
    while (dist < 0) {
        if (i <= 0) return {true, 0, 0, o};
        dist += distances[static_cast<std::size_t>(i - 1)];
        --i;
    }
    if (i > n - 1) return last();
    const Vector3 from = i > 0 ? path[static_cast<std::size_t>(i - 1)] : Vector3();
    return {false, i, dist, o + from + directions[static_cast<std::size_t>(i)] * dist};
}

SimplePath::TraverseData SimplePath::Traverse(int index, float dist, float perpValue) {
    TraverseData r = Traverse(index, dist);
    const int n = static_cast<int>(directions.size());
    if (n > 0) {
        const int side = index < 0 ? 0 : (index > n - 1 ? n - 1 : index);
        // The offset is level: for a leg along +z a positive value goes towards -x. It shrinks as
        // the leg gets steeper and is zero for a vertical one.
        r.point += Vector3::Cross(directions[static_cast<std::size_t>(side)], Vector3::Up()) * perpValue;
    }
    return r;
}

// Picks by distance along the path rather than by leg, so longer legs receive more of the points.
Vector3 SimplePath::GetRandomPoint() { return Traverse(0, Platform::Random::Range(0.0f, GetTotalDistance())).point; }

Vector3 SimplePath::GetRandomPoint(float perpRange) {
    const float d = Platform::Random::Range(0.0f, GetTotalDistance());
    const float side = Platform::Random::Range(-perpRange, perpRange);
    return Traverse(0, d, side).point;
}

// Works from path itself and not from the stored data, so the lines are right even before
// UpdateData has run.
std::vector<std::pair<Vector3, Vector3>> SimplePath::GizmoLines() const {
    std::vector<std::pair<Vector3, Vector3>> out;
    const Vector3 o = Origin();
    for (std::size_t i = 0; i < path.size(); ++i) out.emplace_back(o + (i > 0 ? path[i - 1] : Vector3()), o + path[i]);
    return out;
}
