#pragma once
#include <vector>

#include "platform/Object.h"
#include "platform/graphics/Material.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"

namespace Platform {

class Camera;
class Mesh;
class RenderTexture;
class Runtime;

// A mesh drawn for one frame only.
struct DrawCall {
    Ref<Mesh> mesh;
    int submeshIndex = 0;
    Matrix4x4 matrix = Matrix4x4::Identity();
    Ref<Material> material;
    int layer = 0;
    Ref<Camera> camera;  // none: every camera
    int frame = 0;       // the frame it was drawn in
};

// An image drawn into another for one frame, through a material (none: copied as it is).
struct BlitCall {
    Ref<RenderTexture> source;
    Ref<RenderTexture> destination;
    Ref<Material> material;
    MaterialValues values;  // the material's values when it was drawn
    int pass = -1;          // -1: every pass
    int frame = 0;
};

// A clear of the active image (none: the screen) for one frame.
struct ClearCall {
    Ref<RenderTexture> target;
    bool depth = false;
    bool color = false;
    Color value;
    int frame = 0;
};

class Graphics {
public:
    // Draws the submesh for the current frame: headless, it is recorded until the next frame
    // begins. A missing mesh or a submesh it does not have is refused with an error.
    static void DrawMesh(Mesh* mesh, const Matrix4x4& matrix, Material* material, int layer,
                         Camera* camera = nullptr, int submeshIndex = 0);
    // What was drawn since the current frame began (or since the last frame, between frames).
    static const std::vector<DrawCall>& FrameDraws();

    // Draws `source` into `destination`, through the material when one is given. Without a
    // destination the blit is refused with an error.
    static void Blit(RenderTexture* source, RenderTexture* destination, Material* material = nullptr, int pass = -1);
    // The blits since the current frame began, as FrameDraws.
    static const std::vector<BlitCall>& FrameBlits();

    // Clears the depth and/or colour of the active image (RenderTexture::Active()); recorded
    // headless, as the draws are.
    static void Clear(bool clearDepth, bool clearColor, const Color& color);
    static const std::vector<ClearCall>& FrameClears();
};

// The runtime's record of this frame's draws, cleared as each frame begins.
class DrawRecord {
public:
    explicit DrawRecord(Runtime& rt);
    std::vector<DrawCall> draws;
    std::vector<BlitCall> blits;
    std::vector<ClearCall> clears;
    Ref<RenderTexture> activeTarget;  // kept across frames
};

}  // namespace Platform
