/*
 * Declares a static drawing interface that keeps no instance data. Callers may first choose a line
 * function with DrawLineFunc, then call a shape; the choice covers that one outermost call and is
 * then forgotten. Wire shapes need nothing prepared, while the Immediate ones obtain a shader and
 * material through CheckMaterial and draw nothing if that fails. Shapes take either an optional
 * Transform or an optional point function, applied to computed points before they are drawn.
 */
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "platform/Object.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Shader.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace Platform {
// Used here only through pointers, so a declaration is enough.
class Transform;
}

// Debug shapes in world space: lines through the current line function, and filled shapes in
// immediate mode. Main thread only: the shapes share one scratch buffer.
class DebugDraw {
public:
    // The values index the function table in the source file, so they must stay consecutive from
    // 0. Null means no override, not drawing switched off.
    enum class EDrawLineFunc { Null = 0, Debug = 1, Gizmos = 2 };
    using DDrawLineFunc = void (*)(const Platform::Vector3& a, const Platform::Vector3& b, const Platform::Color& c);
    // Maps every computed point, e.g. from local to world space.
    using DTransformPointFunc = std::function<Platform::Vector3(const Platform::Vector3&)>;

    static constexpr float DefaultPlaneRes = 1.0f;
    // Shared by all shapes that use the buffer. A star needs 14 slots, the largest fixed demand,
    // and a sector reduces its point counts to fit, so a smaller size gives coarser sectors.
    static constexpr int _vertexBufferSize = 64;
    // Serves both as the name to look the shader up by and as the second argument when the
    // material is made.
    static constexpr const char* SHADER_NAME = "DebugDrawShader";

    // These two are the targets of the line function table. Calling one directly bypasses the
    // override and does not clear it.
    static void DrawLine_Debug(const Platform::Vector3& a, const Platform::Vector3& b, const Platform::Color& c);
    static void DrawLine_Gizmos(const Platform::Vector3& a, const Platform::Vector3& b, const Platform::Color& c);

    // Asks for a line function for the next outermost drawing call and everything it draws.
    // Null clears a pending override; another value while one is pending is refused.
    static void DrawLineFunc(EDrawLineFunc func);
    // The override when one is pending, else the default (Debug).
    static EDrawLineFunc _pCurrentDrawLineFunc();
    // The current nesting depth of drawing calls: 0 outside any of them.
    static int _pDrawLineOverrideLock();

    static void DrawLine(const Platform::Vector3& start, const Platform::Vector3& end, const Platform::Color& colour);
    // Draws the x, y and z axes in red, green and blue, each as long as its scale component.
    static void DrawTransform(const Platform::Vector3& position, const Platform::Quaternion& rotation,
                              const Platform::Vector3& scale);
    // Draws a square grid with lines `res` apart. `fwdHint` sets the grid's heading and defaults
    // to the forward vector; it must not be parallel to the normal, or nothing is drawn. A `res`
    // of 0 or below logs a warning instead.
    static void DrawPlane(const Platform::Vector3& pos, const Platform::Vector3& normal, float size,
                          const Platform::Color& colour, std::optional<Platform::Vector3> fwdHint = std::nullopt,
                          float res = DefaultPlaneRes);
    // The plane of points p with normal . p = distance, centred on `pos` projected onto it.
    static void DrawPlane(const Platform::Vector3& pos, const Platform::Vector3& normal, float distance, float size,
                          const Platform::Color& colour, std::optional<Platform::Vector3> fwdHint = std::nullopt,
                          float res = DefaultPlaneRes);
    // The plane a.x + b.y + c.z + d = 0 given as (a, b, c, d).
    static void DrawPlane4(const Platform::Vector3& pos, const Platform::Vector4& plane, float size,
                           const Platform::Color& colour, std::optional<Platform::Vector3> fwdHint = std::nullopt,
                           float res = DefaultPlaneRes);
    // `extents` are half sizes: (1, 2, 3) gives a box of 2 by 4 by 6. With `tm`, centre and
    // extents are in its local space.
    static void DrawBox(const Platform::Vector3& centre, const Platform::Vector3& extents, const Platform::Color& colour,
                        const Platform::Transform* tm = nullptr);
    // The axis runs along y and `height` is split evenly about the centre. `arcLength` is the
    // longest allowed arc per segment, so a smaller value gives a rounder shape with more lines.
    static void DrawCylinder(const Platform::Vector3& centre, float radius, float height, float arcLength,
                             const Platform::Color& colour, const DTransformPointFunc& transformPointFn = {});
    // Six spikes standing on the faces of a cube with half side `innerRadius`, their tips
    // `outerRadius` from the centre. The cube's own edges are not drawn.
    static void DrawStar(const Platform::Vector3& pos, float innerRadius, float outerRadius,
                         const Platform::Color& colour, const Platform::Transform* tm = nullptr);
    // `width` runs along x and `height` along z; y is the same for all corners until the point
    // function is applied.
    static void DrawRectangleXZ(const Platform::Vector3& centre, float width, float height,
                                const Platform::Color& colour, const DTransformPointFunc& transformPointFn = {});
    // Lies in the xy plane; use the point function to tilt it. `arcLength` must be above 0 and is
    // measured before that mapping.
    static void DrawCircle(const Platform::Vector3& centre, float radius, float arcLength, const Platform::Color& colour,
                           const DTransformPointFunc& transformPointFn = {});
    // The same circle laid flat in the xz plane.
    static void DrawCircleXZ(const Platform::Vector3& centre, float radius, float arcLength,
                             const Platform::Color& colour, const DTransformPointFunc& transformPointFn = {});

    // Immediate shapes draw at once with the shared material, so they must be called where the
    // platform accepts immediate-mode drawing. A zero alpha leaves out the face or the edges.
    static void DrawTriImmediate(const Platform::Vector3& v0, const Platform::Vector3& v1, const Platform::Vector3& v2,
                                 const Platform::Color& faceColour, const Platform::Color& edgeColour,
                                 const DTransformPointFunc& transformPointFn = {});
    static void DrawQuadImmediate(const Platform::Vector3& v0, const Platform::Vector3& v1,
                                  const Platform::Vector3& v2, const Platform::Vector3& v3,
                                  const Platform::Color& faceColour, const Platform::Color& edgeColour,
                                  const DTransformPointFunc& transformPointFn = {});
    // A ring sector in the local xy plane, angles in radians from +x, then turned by `rotation`
    // and moved to `position`. An inner radius of 0 gives a pie slice. `maxEdgeLength` must be
    // above 0 and may be exceeded when the points would overflow the buffer.
    static void DrawCircleSectorImmediate(const Platform::Vector3& position, const Platform::Quaternion& rotation,
                                          float innerRadius, float outerRadius, float startAngle, float endAngle,
                                          float maxEdgeLength, const Platform::Color& fillColour,
                                          const Platform::Color& edgeColour,
                                          const DTransformPointFunc& transformPointFn = {});

    // Finds the shader and makes the material when missing; whether both exist.
    static bool CheckMaterial();
    // Null until CheckMaterial has succeeded. The state keeps ownership, so the pointer must not
    // be deleted or held across a reset.
    static Platform::Material* _pMaterial();

private:
    // Defined in the source file, as only the drawing methods there create one.
    class LockScope;
    static DDrawLineFunc CurrentLineFunc();
    // Draws one segment without touching the nesting count, so it is meant for use inside a scope
    // that is already open.
    static void Line(const Platform::Vector3& a, const Platform::Vector3& b, const Platform::Color& c);
    static int CircleSegments(float radius, float arcLength);
    static bool CheckPositive(const char* operation, const char* parameter, float value);
    static void DrawPlaneGrid(const Platform::Vector3& pos, const Platform::Vector3& normal, float size,
                              const Platform::Color& colour, std::optional<Platform::Vector3> fwdHint, float res);
    static void DrawCircleWith(const Platform::Vector3& centre, float radius, float arcLength,
                               const Platform::Color& colour, const DTransformPointFunc& transformPointFn,
                               bool horizontal, const char* operation);
    static void WriteCubeCorners(const Platform::Vector3& centre, const Platform::Vector3& extents,
                                 const Platform::Transform* tm);
};
