#pragma once
#include <vector>

#include "platform/Object.h"
#include "platform/graphics/Material.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector3.h"

namespace Platform {

class Runtime;

// A world-space line drawn for one frame by development views.
struct DebugLine {
    Vector3 start;
    Vector3 end;
    Color color = Color::White();
    bool gizmo = false;  // drawn through the gizmo facility
    int frame = 0;
};

class Debug {
public:
    // Recorded for the current frame; development runs of the window draw it.
    static void DrawLine(const Vector3& start, const Vector3& end, const Color& color = Color::White());
    // The lines since the current frame began, gizmo lines among them.
    static const std::vector<DebugLine>& FrameLines();
};

// This platform has no separate gizmo pass: gizmo lines join the frame's debug lines, marked.
class Gizmos {
public:
    static Color GetColor();
    static void SetColor(const Color& color);
    static void DrawLine(const Vector3& from, const Vector3& to);
};

enum class GLMode { Lines, Triangles, Quads };

// One Begin..End of immediate geometry, with what was current when it began.
struct ImmediateBatch {
    GLMode mode = GLMode::Lines;
    Ref<Material> material;
    MaterialValues values;  // the material's values when the batch began
    int pass = 0;
    Matrix4x4 matrix = Matrix4x4::Identity();
    std::vector<Vector3> vertices;
    std::vector<Color> colors;  // one per vertex
    int frame = 0;
};

// Immediate-mode geometry: after a material's pass is set, Begin, then a colour and vertices,
// then End. Headless, each batch is recorded for the current frame.
class GL {
public:
    static void PushMatrix();
    // A pop without a push is logged and ignored.
    static void PopMatrix();
    static Matrix4x4 ModelView();
    static void MultMatrix(const Matrix4x4& matrix);
    // Without a material pass set this frame the batch is refused with an error.
    static void Begin(GLMode mode);
    static void Color(const Platform::Color& color);
    static void Vertex(const Vector3& vertex);
    static void End();
    static const std::vector<ImmediateBatch>& FrameBatches();
    // Called by Material::SetPass: the material immediate geometry draws with.
    static void SetActivePass(Material* material, int pass);
};

// The runtime's record of this frame's debug lines and immediate geometry, cleared as each
// frame begins.
class DebugDrawRecord {
public:
    explicit DebugDrawRecord(Runtime& rt);
    std::vector<DebugLine> lines;
    std::vector<ImmediateBatch> batches;
    Color gizmoColor = Color::White();

    // Immediate-mode state.
    std::vector<Matrix4x4> matrixStack;
    Matrix4x4 matrix = Matrix4x4::Identity();
    Ref<Material> activeMaterial;
    int activePass = 0;
    int activeFrame = -1;
    Platform::Color currentColor = Platform::Color::White();
    bool inBatch = false;
};

}  // namespace Platform
