#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

class Runtime;
class Texture2D;

// What the last frame cost the device.
struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int cameras = 0;
};

// Draws the current runtime's scenes through OpenGL 3.3 core: each enabled camera by depth with
// the meshes, lines and particle effects it sees, the world and camera canvases it carries, then
// the overlay canvases. It reads the scenes only; nothing it does reaches the simulation.
class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Needs a current 3.3 core context; false with the reason when the driver cannot serve.
    bool Init(std::string& why);
    // One frame into the current framebuffer of that size in pixels.
    void Render(Runtime& runtime, int width, int height);
    // The framebuffer as 8-bit RGBA rows from the top.
    std::vector<std::uint8_t> ReadPixels(int width, int height) const;
    const RenderStats& Stats() const;
    // The device texture holding a texture's pixels, uploaded when they changed.
    unsigned TextureId(const Texture2D* texture);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Platform
