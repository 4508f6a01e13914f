/*
 * Turns debug shapes into line segments or immediate-mode batches. Each shape method opens a
 * LockScope, computes its points and, for wire shapes, sends segments through Line, which asks
 * CurrentLineFunc where they go. Filled shapes go through CheckMaterial and Batch instead. The
 * override, nesting count, scratch vertices, shader and material all live in the one DrawState
 * behind State(). An override is set before the outermost drawing call and is cleared when that
 * call ends, so shapes built from other shapes keep one line function throughout.
 */
#include "diagnostics/DebugDraw.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/Log.h"
#include "platform/Reset.h"
#include "platform/Transform.h"
#include "platform/graphics/DebugLines.h"

using Platform::Color;
using Platform::Vector3;

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Everything that outlives a single call. Box, star and sector points share _vertexBuffer, so a
// transform function that itself draws one of those shapes would overwrite points still being
// written.
struct DrawState {
    DebugDraw::EDrawLineFunc _overrideDrawLineFunc = DebugDraw::EDrawLineFunc::Null;
    int _drawLineOverrideLock = 0;
    std::array<Vector3, DebugDraw::_vertexBufferSize> _vertexBuffer{};
    Platform::Ref<Platform::Shader> _shader;
    std::shared_ptr<Platform::Material> _material;
};

// The state is built on first use, and the reset callback is registered once, on that same first
// call. The callback assigns a fresh DrawState, which drops the shader and material references, so
// CheckMaterial has to look them up again afterwards.
DrawState& State() {
    static DrawState state;
    static const bool registered = Platform::ResetRegistry::Add([] { state = DrawState{}; });
    (void)registered;
    return state;
}

constexpr DebugDraw::EDrawLineFunc _defaultDrawLineFunc = DebugDraw::EDrawLineFunc::Debug;
// Indexed by the numeric value of EDrawLineFunc, so the order here must follow the enum: 0 is Null
// and has no function, 1 is Debug, 2 is Gizmos. A new enumerator needs an entry at its own index.
constexpr std::array<DebugDraw::DDrawLineFunc, 3> _drawLineFuncs = {nullptr, &DebugDraw::DrawLine_Debug,
                                                                    &DebugDraw::DrawLine_Gizmos};

// An empty function leaves the point as it is. Testing first matters because calling an empty
// std::function throws.
Vector3 Map(const DebugDraw::DTransformPointFunc& fn, const Vector3& p) { return fn ? fn(p) : p; }

}  // namespace

// Counts the nesting of drawing calls; the outermost one's end clears the override.
class DebugDraw::LockScope {
public:
    LockScope() { ++State()._drawLineOverrideLock; }
    ~LockScope() {
        DrawState& s = State();
        // Nested calls only lower the count. DrawTransform, for example, holds 1 while each inner
        // DrawLine goes to 2 and back to 1, so the override survives all three axes and goes when
        // the count reaches 0.
        if (--s._drawLineOverrideLock <= 0) {
            // A state reset inside a drawing call puts the count at 0, so this decrement would
            // leave -1. Setting it to 0 keeps later nesting balanced.
            s._drawLineOverrideLock = 0;
            s._overrideDrawLineFunc = EDrawLineFunc::Null;
        }
    }
    // A copy would decrement the count a second time without having incremented it.
    LockScope(const LockScope&) = delete;
    LockScope& operator=(const LockScope&) = delete;
};

void DebugDraw::DrawLine_Debug(const Vector3& a, const Vector3& b, const Color& c) { Platform::Debug::DrawLine(a, b, c); }

void DebugDraw::DrawLine_Gizmos(const Vector3& a, const Vector3& b, const Color& c) {
    // The gizmo colour is set separately from the line and stays set after this call.
    Platform::Gizmos::SetColor(c);
    Platform::Gizmos::DrawLine(a, b);
}

void DebugDraw::DrawLineFunc(EDrawLineFunc func) {
    DrawState& s = State();
    // Null skips this test, so it can withdraw a pending choice. Any other value is refused while
    // one is pending, even the same value again, and the first choice stands.
    if (func != EDrawLineFunc::Null && s._overrideDrawLineFunc != EDrawLineFunc::Null) {
        Platform::Log::Warning("Override draw-line function already set");
        return;
    }
    s._overrideDrawLineFunc = func;
}

DebugDraw::EDrawLineFunc DebugDraw::_pCurrentDrawLineFunc() {
    const EDrawLineFunc o = State()._overrideDrawLineFunc;
    return o != EDrawLineFunc::Null ? o : _defaultDrawLineFunc;
}

int DebugDraw::_pDrawLineOverrideLock() { return State()._drawLineOverrideLock; }

DebugDraw::DDrawLineFunc DebugDraw::CurrentLineFunc() {
    const auto index = static_cast<std::size_t>(_pCurrentDrawLineFunc());
    // A value outside the table, possible through a cast to the enum, gives null rather than a
    // read past the end. Line then draws nothing.
    return index < _drawLineFuncs.size() ? _drawLineFuncs[index] : nullptr;
}

void DebugDraw::Line(const Vector3& a, const Vector3& b, const Color& c) {
    if (DDrawLineFunc fn = CurrentLineFunc()) fn(a, b, c);
}

bool DebugDraw::CheckPositive(const char* operation, const char* parameter, float value) {
    // Written as a test for success so that NaN, which compares false, is refused along with zero
    // and negatives. Callers divide by the value, so they must return when this is false.
    if (value > 0.0f) return true;
    Platform::Log::Warning(std::string("[DebugDraw] ") + operation + ": " + parameter + " must be above 0");
    return false;
}

int DebugDraw::CircleSegments(float radius, float arcLength) {
    // Rounds up so that no arc is longer than arcLength, then keeps at least 4 segments so a small
    // circle still has an area. Radius 1 with arcLength 0.5 gives 12.57, so 13 segments; radius
    // 0.1 gives 1.26, raised to 4. The arcLength must already have passed CheckPositive.
    return std::max(4, static_cast<int>(std::ceil(radius * kTwoPi / arcLength)));
}

void DebugDraw::DrawLine(const Vector3& start, const Vector3& end, const Color& colour) {
    LockScope lock;
    Line(start, end, colour);
}

void DebugDraw::DrawTransform(const Vector3& position, const Platform::Quaternion& rotation, const Vector3& scale) {
    LockScope lock;
    const Vector3 right = rotation * Vector3::Right();
    const Vector3 up = rotation * Vector3::Up();
    DrawLine(position, position + right * scale.x, Color::Red());
    DrawLine(position, position + up * scale.y, Color::Green());
    // The third axis comes from the other two: (1,0,0) x (0,1,0) = (0,0,1). Each axis is scaled on
    // its own, so a zero scale component shrinks that line to a point and a negative one reverses
    // it.
    DrawLine(position, position + Vector3::Cross(right, up) * scale.z, Color::Blue());
}

// Builds two axes in the plane and draws one family of lines along each. It takes no lock itself,
// so callers must hold a LockScope for a pending override to be cleared afterwards.
void DebugDraw::DrawPlaneGrid(const Vector3& pos, const Vector3& normal, float size, const Color& colour,
                              std::optional<Vector3> fwdHint, float res) {
    if (!CheckPositive("DrawPlane", "res", res)) return;
    const Vector3 hint = fwdHint.value_or(Vector3::Forward());
    // The hint only has to lean the right way: crossing it with the normal gives right, and
    // crossing back gives a forward that lies in the plane. Normal (0,1,0) with hint (0,0,1) gives
    // right (1,0,0) and forward (0,0,1).
    const Vector3 right = Vector3::Cross(normal, hint).Normalized();
    const Vector3 forward = Vector3::Cross(right, normal).Normalized();
    // A zero normal, or a hint parallel to the normal, spans no plane, so nothing is drawn. The
    // negated test also catches NaN lengths.
    if (!(normal.Magnitude() > 0.0f && right.Magnitude() > 0.0f && forward.Magnitude() > 0.0f)) return;
    // The first line lies a whole number of steps from pos, so one line of each family passes
    // through pos. Size 10 with res 1 gives start -5 and end 5, which is 11 lines each way.
    const float start = -std::trunc(size * 0.5f / res) * res;
    const float end = start + size;
    // Steps counted, not summed, so a long grid does not drift past its last line.
    for (int i = 0;; ++i) {
        const float t = start + static_cast<float>(i) * res;
        // The negated comparison ends the loop when t or end is NaN, as happens with an infinite
        // size; a plain t > end test would never stop there.
        if (!(t <= end)) break;
        Line(pos + right * t + forward * start, pos + right * t + forward * end, colour);
    }
    for (int i = 0;; ++i) {
        const float t = start + static_cast<float>(i) * res;
        if (!(t <= end)) break;
        Line(pos + right * start + forward * t, pos + right * end + forward * t, colour);
    }
}

void DebugDraw::DrawPlane(const Vector3& pos, const Vector3& normal, float size, const Color& colour,
                          std::optional<Vector3> fwdHint, float res) {
    LockScope lock;
    DrawPlaneGrid(pos, normal, size, colour, fwdHint, res);
}

void DebugDraw::DrawPlane(const Vector3& pos, const Vector3& normal, float distance, float size, const Color& colour,
                          std::optional<Vector3> fwdHint, float res) {
    LockScope lock;
    // Moves pos along the normal by its signed distance from the plane, which needs a normal of
    // unit length. With normal (0,1,0), pos (3,7,2) and distance 2, the dot product is 7, the
    // offset 5 and the centre (3,2,2).
    const Vector3 centre = pos - normal * (Vector3::Dot(normal, pos) - distance);
    DrawPlane(centre, normal, size, colour, fwdHint, res);
}

void DebugDraw::DrawPlane4(const Vector3& pos, const Platform::Vector4& plane, float size, const Color& colour,
                           std::optional<Vector3> fwdHint, float res) {
    LockScope lock;
    // The equation n . p + w = 0 is the same as n . p = -w, hence the sign change. The normal is
    // passed on without normalizing, so (x, y, z) must have unit length.
    DrawPlane(pos, Vector3(plane.x, plane.y, plane.z), -plane.w, size, colour, fwdHint, res);
}

// Corners in the order (-x -y -z), (-x -y +z), (-x +y -z), ... (+x +y +z): bit 2 is x, bit 1 y,
// bit 0 z.
void DebugDraw::WriteCubeCorners(const Vector3& centre, const Vector3& extents, const Platform::Transform* tm) {
    auto& buffer = State()._vertexBuffer;
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner(centre.x + ((i & 4) ? extents.x : -extents.x), centre.y + ((i & 2) ? extents.y : -extents.y),
                             centre.z + ((i & 1) ? extents.z : -extents.z));
        // The transform moves the centre and scales and turns the extents with it.
        buffer[static_cast<std::size_t>(i)] = tm != nullptr ? tm->TransformPoint(corner) : corner;
    }
}

void DebugDraw::DrawBox(const Vector3& centre, const Vector3& extents, const Color& colour, const Platform::Transform* tm) {
    LockScope lock;
    WriteCubeCorners(centre, extents, tm);
    const auto& buffer = State()._vertexBuffer;
    for (int i = 0; i < 8; ++i) {
        for (int bit : {4, 2, 1}) {
            // An edge joins two corners that differ in one bit. Starting only from the corner
            // where the bit is clear draws each of the 12 edges once: corner 0 goes to 4, 2 and 1,
            // while corner 5 (binary 101) goes only to 7.
            if (i & bit) continue;
            Line(buffer[static_cast<std::size_t>(i)], buffer[static_cast<std::size_t>(i | bit)], colour);
        }
    }
}

void DebugDraw::DrawStar(const Vector3& pos, float innerRadius, float outerRadius, const Color& colour,
                         const Platform::Transform* tm) {
    LockScope lock;
    // The inner radius is half the side of a cube, so the corners lie further out than
    // innerRadius, by a factor of the square root of 3.
    WriteCubeCorners(pos, Vector3(innerRadius, innerRadius, innerRadius), tm);
    auto& buffer = State()._vertexBuffer;
    // Tips -x, +x, -y, +y, -z, +z after the corners.
    const Vector3 axes[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            const Vector3 tip = pos + axes[axis] * (side == 0 ? -outerRadius : outerRadius);
            // Slots 8 to 13 follow the eight corners, two for each axis. The tip is transformed
            // separately after being placed in local space, as the corners were.
            buffer[static_cast<std::size_t>(8 + axis * 2 + side)] = tm != nullptr ? tm->TransformPoint(tip) : tip;
        }
    }
    for (int axis = 0; axis < 3; ++axis) {
        // Maps axis 0, 1, 2 to bits 4, 2, 1, matching the corner order.
        const int bit = 4 >> axis;
        for (int side = 0; side < 2; ++side) {
            const Vector3& tip = buffer[static_cast<std::size_t>(8 + axis * 2 + side)];
            for (int i = 0; i < 8; ++i) {
                // Keeps the four corners on the tip's own side, which makes a pyramid over that
                // face. For +y, axis 1 and side 1, the tip is slot 11 and the corners with bit 2
                // set are 2, 3, 6 and 7. Six tips with four lines each give 24 lines.
                if (((i & bit) != 0) != (side == 1)) continue;
                Line(tip, buffer[static_cast<std::size_t>(i)], colour);
            }
        }
    }
}

void DebugDraw::DrawRectangleXZ(const Vector3& centre, float width, float height, const Color& colour,
                                const DTransformPointFunc& transformPointFn) {
    LockScope lock;
    const float hw = width * 0.5f, hh = height * 0.5f;
    const Vector3 corners[4] = {
        Map(transformPointFn, {centre.x - hw, centre.y, centre.z - hh}),
        Map(transformPointFn, {centre.x - hw, centre.y, centre.z + hh}),
        Map(transformPointFn, {centre.x + hw, centre.y, centre.z + hh}),
        Map(transformPointFn, {centre.x + hw, centre.y, centre.z - hh}),
    };
    // The corners are listed around the perimeter, and the modulo joins corner 3 back to corner 0.
    for (int i = 0; i < 4; ++i) Line(corners[i], corners[(i + 1) % 4], colour);
}

// Shared by both circle methods, which hold the lock and pass their own name for the warning.
// Points are mapped after being computed, so the segment count comes from the radius before any
// scaling by the transform.
void DebugDraw::DrawCircleWith(const Vector3& centre, float radius, float arcLength, const Color& colour,
                               const DTransformPointFunc& transformPointFn, bool horizontal, const char* operation) {
    if (!CheckPositive(operation, "arcLength", arcLength)) return;
    const int segments = CircleSegments(radius, arcLength);
    const float step = kTwoPi / static_cast<float>(segments);
    auto point = [&](float a) {
        // The horizontal circle starts at +z and turns towards +x; the upright one starts at +x
        // and turns towards +y.
        const Vector3 offset = horizontal ? Vector3(std::sin(a), 0.0f, std::cos(a)) : Vector3(std::cos(a), std::sin(a), 0.0f);
        return Map(transformPointFn, centre + offset * radius);
    };
    Vector3 previous = point(0.0f);
    // Runs up to and including segments, so the last point is a full turn from the first and
    // closes the ring.
    for (int i = 1; i <= segments; ++i) {
        const Vector3 next = point(step * static_cast<float>(i));
        Line(previous, next, colour);
        previous = next;
    }
}

void DebugDraw::DrawCircle(const Vector3& centre, float radius, float arcLength, const Color& colour,
                           const DTransformPointFunc& transformPointFn) {
    LockScope lock;
    DrawCircleWith(centre, radius, arcLength, colour, transformPointFn, false, "DrawCircle");
}

void DebugDraw::DrawCircleXZ(const Vector3& centre, float radius, float arcLength, const Color& colour,
                             const DTransformPointFunc& transformPointFn) {
    LockScope lock;
    DrawCircleWith(centre, radius, arcLength, colour, transformPointFn, true, "DrawCircleXZ");
}

void DebugDraw::DrawCylinder(const Vector3& centre, float radius, float height, float arcLength, const Color& colour,
                             const DTransformPointFunc& transformPointFn) {
    LockScope lock;
    // The lock is already held here, so a refused call still uses up a pending override.
    if (!CheckPositive("DrawCylinder", "arcLength", arcLength)) return;
    const int segments = CircleSegments(radius, arcLength);
    const float step = kTwoPi / static_cast<float>(segments);
    const float bottom = centre.y - height * 0.5f;
    const float top = centre.y + height * 0.5f;
    auto point = [&](float a, float y) {
        return Map(transformPointFn, Vector3(centre.x + std::sin(a) * radius, y, centre.z + std::cos(a) * radius));
    };
    // Both rings use the same angles, so the bottom and top points pair up for the upright lines.
    Vector3 prevBottom = point(0.0f, bottom);
    Vector3 prevTop = point(0.0f, top);
    for (int i = 1; i <= segments; ++i) {
        const float a = step * static_cast<float>(i);
        const Vector3 nextBottom = point(a, bottom);
        const Vector3 nextTop = point(a, top);
        Line(prevBottom, nextBottom, colour);
        Line(prevTop, nextTop, colour);
        // Drawn at the previous angle, which gives one upright per segment and does not repeat the
        // first one when the ring closes.
        Line(prevBottom, prevTop, colour);
        prevBottom = nextBottom;
        prevTop = nextTop;
    }
}

bool DebugDraw::CheckMaterial() {
    DrawState& s = State();
    // The lookup is repeated on every call while the shader is missing, so a shader that becomes
    // available later is picked up.
    if (s._shader.Get() == nullptr) s._shader.Reset(Platform::Shader::Find(SHADER_NAME));
    Platform::Shader* shader = s._shader.Get();
    // The material is made once and kept, so drawing calls share it and Batch recolours it before
    // each use.
    if (!s._material && shader != nullptr) s._material = std::make_shared<Platform::Material>(shader, SHADER_NAME);
    return shader != nullptr && s._material != nullptr;
}

Platform::Material* DebugDraw::_pMaterial() { return State()._material.get(); }

namespace {

// Sets the material's colour and its first pass, then draws one batch in that colour.
template <class F>
void Batch(Platform::Material& material, Platform::GLMode mode, const Color& colour, F&& vertices) {
    material.SetColor(colour);
    material.SetPass(0);
    Platform::GL::Begin(mode);
    Platform::GL::Color(colour);
    vertices();
    Platform::GL::End();
}

}  // namespace

void DebugDraw::DrawTriImmediate(const Vector3& v0, const Vector3& v1, const Vector3& v2, const Color& faceColour,
                                 const Color& edgeColour, const DTransformPointFunc& transformPointFn) {
    // No line function is used here, but the scope still counts: as the outermost call it clears a
    // pending override, even if the material is missing.
    LockScope lock;
    if (!CheckMaterial()) return;
    Platform::Material& material = *State()._material;
    const Vector3 p[3] = {Map(transformPointFn, v0), Map(transformPointFn, v1), Map(transformPointFn, v2)};
    Platform::GL::PushMatrix();
    // A colour with zero alpha skips its batch, so the face or the outline can be drawn alone. The
    // outline comes second, after the face.
    if (faceColour.a > 0.0f)
        Batch(material, Platform::GLMode::Triangles, faceColour, [&] {
            for (const Vector3& v : p) Platform::GL::Vertex(v);
        });
    if (edgeColour.a > 0.0f)
        Batch(material, Platform::GLMode::Lines, edgeColour, [&] {
            for (int i = 0; i < 3; ++i) {
                Platform::GL::Vertex(p[i]);
                // Line mode takes vertices in pairs, so each corner is sent twice, once as an end
                // and once as a start.
                Platform::GL::Vertex(p[(i + 1) % 3]);
            }
        });
    Platform::GL::PopMatrix();
}

void DebugDraw::DrawQuadImmediate(const Vector3& v0, const Vector3& v1, const Vector3& v2, const Vector3& v3,
                                  const Color& faceColour, const Color& edgeColour,
                                  const DTransformPointFunc& transformPointFn) {
    LockScope lock;
    if (!CheckMaterial()) return;
    Platform::Material& material = *State()._material;
    // All four corners are mapped once, before either batch, so the face and the outline use
    // identical points. They must be given in order around the quad.
    const Vector3 p[4] = {Map(transformPointFn, v0), Map(transformPointFn, v1), Map(transformPointFn, v2),
                          Map(transformPointFn, v3)};
    Platform::GL::PushMatrix();
    if (faceColour.a > 0.0f)
        Batch(material, Platform::GLMode::Quads, faceColour, [&] {
            for (const Vector3& v : p) Platform::GL::Vertex(v);
        });
    if (edgeColour.a > 0.0f)
        Batch(material, Platform::GLMode::Lines, edgeColour, [&] {
            for (int i = 0; i < 4; ++i) {
                Platform::GL::Vertex(p[i]);
                Platform::GL::Vertex(p[(i + 1) % 4]);
            }
        });
    Platform::GL::PopMatrix();
}

// Samples an inner and an outer arc into the shared buffer, then stitches them with triangles and
// outlines them. Angles are in radians, and endAngle may be below startAngle, which sweeps the
// other way.
void DebugDraw::DrawCircleSectorImmediate(const Vector3& position, const Platform::Quaternion& rotation,
                                          float innerRadius, float outerRadius, float startAngle, float endAngle,
                                          float maxEdgeLength, const Color& fillColour, const Color& edgeColour,
                                          const DTransformPointFunc& transformPointFn) {
    LockScope lock;
    if (!CheckMaterial()) return;
    if (!CheckPositive("DrawCircleSectorImmediate", "maxEdgeLength", maxEdgeLength)) return;

    const float span = std::fabs(endAngle - startAngle);
    // Arc length is angle times radius, so each arc gets enough segments to keep its edges within
    // maxEdgeLength. An inner radius of 0 gives 0 segments and a single inner point.
    int innerSegments = static_cast<int>(std::ceil(span * innerRadius / maxEdgeLength));
    int outerSegments = static_cast<int>(std::ceil(span * outerRadius / maxEdgeLength));
    int innerCount = innerSegments + 1;
    int outerCount = outerSegments + 1;
    // Inner points per outer point. The fill uses it to pair the arcs, and it keeps its value when
    // the counts are cut below.
    const float ratio = static_cast<float>(innerCount) / static_cast<float>(outerCount);
    if (innerCount + outerCount > _vertexBufferSize) {
        // Shares the buffer out in the same proportion, at the cost of edges longer than
        // maxEdgeLength. Counts of 33 and 96 give a ratio of 0.34375, so outer becomes floor(47.6)
        // = 47 and inner floor(16.2) = 16, together 63 of 64 slots.
        outerCount = static_cast<int>(std::floor(static_cast<float>(_vertexBufferSize) / (ratio + 1.0f)));
        // At least one inner point must remain, as the fill and the closing lines read inner(0).
        innerCount = std::max(static_cast<int>(std::floor(ratio * static_cast<float>(outerCount))), 1);
        innerSegments = innerCount - 1;
        outerSegments = outerCount - 1;
        // Rounding can still leave one too many: with a ratio too small to change 1.0f, outer
        // takes all 64 slots and inner needs one more.
        if (innerCount + outerCount > _vertexBufferSize) {
            Platform::Log::Warning("[DebugDraw.DrawCircleSectorImmediate] Vertex buffer still too small after attempted fix");
            return;  // the points would not fit in the buffer
        }
    }

    auto& buffer = State()._vertexBuffer;
    auto writeArc = [&](int first, int count, int segments, float radius) {
        for (int i = 0; i < count; ++i) {
            // A single-point arc has no segments, so the fraction is fixed at 0 to avoid dividing
            // by zero. Otherwise it runs from 0 to 1, both ends included.
            const float f = segments > 0 ? static_cast<float>(i) / static_cast<float>(segments) : 0.0f;
            const float a = startAngle + (endAngle - startAngle) * f;
            const Vector3 local = Vector3(std::cos(a), std::sin(a), 0.0f) * radius;
            // The order is rotation, then position, then the caller's mapping. The inner arc fills
            // the buffer from 0 and the outer arc follows at innerCount.
            buffer[static_cast<std::size_t>(first + i)] = Map(transformPointFn, rotation * local + position);
        }
    };
    writeArc(0, innerCount, innerSegments, innerRadius);
    writeArc(innerCount, outerCount, outerSegments, outerRadius);
    auto inner = [&](int i) -> const Vector3& { return buffer[static_cast<std::size_t>(i)]; };
    auto outer = [&](int i) -> const Vector3& { return buffer[static_cast<std::size_t>(innerCount + i)]; };

    Platform::Material& material = *State()._material;
    Platform::GL::PushMatrix();
    if (fillColour.a > 0.0f) {
        Batch(material, Platform::GLMode::Triangles, fillColour, [&] {
            int previous = 0;
            for (int o = 0; o < outerSegments; ++o) {
                const float at = ratio * static_cast<float>(o);
                // Picks the inner point for outer point o, rounding up. With 4 inner and 7 outer
                // points the ratio is 0.571, and o = 0 to 5 gives t = 0, 1, 2, 2, 3, 3.
                int t = static_cast<int>(std::ceil(at));
                // Rounding up can pass the last inner point, so it falls back to rounding down.
                // With one inner point and five outer ones, o = 1 gives 0.2, which rounds up to 1
                // and is brought back to 0, making a fan around that point.
                if (t > innerCount - 1) t = static_cast<int>(std::floor(at));
                if (t > innerCount - 1) {
                    Platform::Log::Warning("[DebugDraw.DrawCircleSectorImmediate] Inner vertex overflow for outer vertex " +
                                           std::to_string(o));
                    // Leaves only the loop, so Batch still reaches GL::End and the matrix is still
                    // popped.
                    break;
                }
                // When the inner index moves on, this triangle fills the wedge between the old and
                // new inner points before the one resting on the outer edge.
                if (t != previous) {
                    Platform::GL::Vertex(outer(o));
                    Platform::GL::Vertex(inner(previous));
                    Platform::GL::Vertex(inner(t));
                }
                Platform::GL::Vertex(outer(o));
                Platform::GL::Vertex(inner(t));
                Platform::GL::Vertex(outer(o + 1));
                previous = t;
            }
        });
    }
    if (edgeColour.a > 0.0f) {
        Batch(material, Platform::GLMode::Lines, edgeColour, [&] {
            for (int i = 0; i < innerSegments; ++i) {
                Platform::GL::Vertex(inner(i));
                Platform::GL::Vertex(inner(i + 1));
            }
            for (int i = 0; i < outerSegments; ++i) {
                Platform::GL::Vertex(outer(i));
                Platform::GL::Vertex(outer(i + 1));
            }
            // The two straight sides, joining the arcs at the start angle and at the end angle.
            Platform::GL::Vertex(inner(0));
            Platform::GL::Vertex(outer(0));
            Platform::GL::Vertex(inner(innerCount - 1));
            Platform::GL::Vertex(outer(outerCount - 1));
        });
    }
    Platform::GL::PopMatrix();
}
