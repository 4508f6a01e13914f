/*
 * Draws the scene with OpenGL: Render gathers the enabled components into per-frame lists, lets
 * each camera clear and draw its meshes, queued draws, lines, particles and canvases, then puts
 * the overlay canvases on top in pixels. Meshes go through Upload and DrawSubmesh from buffers
 * kept on the device, while lines, sparks, images and text collect in one vertex batch that Use
 * and Flush turn into draw calls. Both paths share one shader, whose view and projection must be
 * set before the batch is flushed. Init has to succeed, with a GL context current, before Render,
 * TextureId or ReadPixels.
 */
#include "platform/graphics/gl/GlRenderer.h"

#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/device/Device.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/CameraRenderData.h"
#include "platform/graphics/DebugLines.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/LineRenderer.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/MeshFilter.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/graphics/RenderSettings.h"
#include "platform/graphics/Renderer.h"
#include "platform/graphics/Texture2D.h"
#include "platform/graphics/gl/GlApi.h"
#include "platform/gui/Development.h"
#include "platform/io/Files.h"
#include "platform/math/MathUtils.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/DrawOrder.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace Platform {
namespace {

// Goes to the device byte for byte: twelve floats, 48 bytes a vertex. SetVertexLayout describes
// these fields and the vertex shader reads them at locations 0 to 3, so a change here needs both
// of those changed too.
struct Vertex {
    float p[3];
    float n[3];
    float c[4];
    float uv[2];
};

// The normal stays zero. Upload fills it in for meshes that have normals; streamed geometry is
// drawn with uLit 0, so the shader does not try to normalize it.
Vertex MakeVertex(const Vector3& p, const Color& c, float u = 0, float v = 0) {
    return {{p.x, p.y, p.z}, {0, 0, 0}, {c.r, c.g, c.b, c.a}, {u, v}};
}

// vDepth is the distance along the camera's forward axis, not from its position, so fog lies in
// layers parallel to the screen.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV;
uniform mat4 uModel;
uniform mat4 uView;
uniform mat4 uProj;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUV;
out float vDepth;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vec4 eye = uView * world;
    gl_Position = uProj * eye;
    vNormal = mat3(uModel) * aNormal;
    vColor = aColor;
    vUV = aUV;
    vDepth = eye.z;
}
)";

// One program serves everything: a missing texture is the white one and a missing colour is white,
// so those factors are 1. Light and fog change the colour but not the alpha. A surface facing the
// light gets 0.48 + 0.62 = 1.1 times its red, which a fixed-point framebuffer cuts off at 1.
const char* kFragmentShader = R"(#version 330 core
in vec3 vNormal;
in vec4 vColor;
in vec2 vUV;
in float vDepth;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform int uLit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 outColor;
void main() {
    vec4 base = uColor * vColor * texture(uTex, vUV);
    vec3 c = base.rgb;
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        float d = max(dot(n, -uLightDir), 0.0);
        c = base.rgb * (uAmbient + uLightColor * d);
    }
    if (uFog == 1) {
        float f = exp(-pow(uFogDensity * vDepth, 2.0));
        c = mix(uFogColor, c, clamp(f, 0.0, 1.0));
    }
    outColor = vec4(c, base.a);
}
)";

// Left-handed view space (z forward) to clip space.
Matrix4x4 Perspective(float fovDegrees, float aspect, float n, float f) {
    // Half the vertical field of view sets the scale: 90 degrees gives 1 / tan(45) = 1, and a
    // narrower angle gives more and so magnifies.
    const float t = 1.0f / std::tan(fovDegrees * 0.5f * DEG2RAD);
    Matrix4x4 m;
    m.m[0][0] = t / aspect;
    m.m[1][1] = t;
    // Together with w = z from row 3, this maps depth n to -1 and f to 1. At z = n the row gives
    // (fn + nn - 2fn) / (f - n) = -n, and dividing by w = n leaves -1. It needs f > n > 0, which
    // BeginCamera ensures.
    m.m[2][2] = (f + n) / (f - n);
    m.m[2][3] = -2.0f * f * n / (f - n);
    m.m[3][2] = 1.0f;
    return m;
}

// No division by depth here, as w stays 1. Depth still runs from -1 to 1: with n = 1 and f = 11, z
// = 1 gives 0.2 - 1.2 = -1 and z = 11 gives 2.2 - 1.2 = 1.
Matrix4x4 Orthographic(float halfWidth, float halfHeight, float n, float f) {
    Matrix4x4 m = Matrix4x4::Identity();
    m.m[0][0] = 1.0f / halfWidth;
    m.m[1][1] = 1.0f / halfHeight;
    m.m[2][2] = 2.0f / (f - n);
    m.m[2][3] = -(f + n) / (f - n);
    return m;
}

// Screen pixels from the bottom left to clip space.
Matrix4x4 PixelProjection(float width, float height) {
    // Scales 0..width to 0..2 and then shifts by -1: in a width of 800, x = 400 lands on 0, the
    // middle.
    Matrix4x4 m = Matrix4x4::Identity();
    m.m[0][0] = 2.0f / width;
    m.m[1][1] = 2.0f / height;
    m.m[0][3] = -1.0f;
    m.m[1][3] = -1.0f;
    // Flattens z to 0, so a canvas element is not clipped by the near or far plane whatever its z.
    m.m[2][2] = 0.0f;
    return m;
}

// In order of preference: LoadFont stops at the first one it can read and bake.
std::vector<std::string> FontCandidates() {
    return {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/dejavu/DejaVuSans.ttf",
            "/usr/share/fonts/TTF/DejaVuSans.ttf"};
}

// Decodes one UTF-8 character at `i`, moving past it; a broken byte reads as '?'.
unsigned NextCodepoint(const std::string& s, std::size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The leading bits tell how many bytes follow: 110 one, 1110 two, 11110 three. A continuation
    // byte in first place gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // A sequence cut short by the end of the string is broken too: with size 3 and i = 2, a
    // two-byte lead gives 3 >= 3. For ASCII the added 1 keeps the test false. Only one byte is
    // skipped, so decoding picks up again at the next one and the caller's loop still advances.
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
        ++i;
        return '?';
    }
    // The mask strips the length bits from the lead byte. For C3 A9 it leaves 3, and the loop
    // makes (3 << 6) | 0x29 = 233.
    unsigned cp = extra == 0 ? c : c & (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k) {
        const unsigned char d = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((d >> 6) != 2) {
            ++i;
            return '?';
        }
        cp = (cp << 6) | (d & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

// Framebuffer pixels from the bottom left, as glScissor takes them. Width 0 is not the same as
// none: it is a mask that hides everything, and DrawGraphic then skips the element.
struct ScissorRect {
    int x = 0, y = 0, w = -1, h = -1;  // w < 0: none
    bool operator==(const ScissorRect&) const = default;
};

}  // namespace

// Owns the GL objects and the frame's working state. The methods rely on the GL state that earlier
// ones leave behind, so the order of calls inside Render matters.
struct GlRenderer::Impl {
    // ------------------------------------------------------------ device objects
    GLuint program = 0;
    // GL gives -1 for a uniform the linked program does not use, and ignores a write to location
    // -1.
    GLint uModel = -1, uView = -1, uProj = -1, uColor = -1, uTex = -1, uLit = -1, uLightDir = -1,
          uLightColor = -1, uAmbient = -1, uFog = -1, uFogColor = -1, uFogDensity = -1;
    // One vertex array and buffer for all batched geometry; Flush refills the buffer for each
    // draw.
    GLuint streamVao = 0, streamVbo = 0;
    GLuint white = 0;
    GLuint fontTexture = 0;
    bool hasFont = false;
    // Covers the code points 32 to 255 (32 + 224 - 1). A glyph's index is its code point minus
    // kFontFirst.
    static constexpr int kFontFirst = 32, kFontCount = 224, kAtlas = 1024;
    // Glyphs are baked once at this pixel height and scaled when drawn: text of size 24 uses a
    // scale of 24 / 48 = 0.5.
    static constexpr float kBakeSize = 48.0f;
    std::array<stbtt_bakedchar, kFontCount> glyphs{};
    float fontAscent = 0;

    // The device copy of a mesh, current while `version` equals the mesh's own. The Ref lets
    // DropDead find out that the mesh is gone.
    struct GpuMesh {
        Ref<Mesh> mesh;
        std::uint64_t version = ~0ull;
        GLuint vao = 0, vbo = 0, ibo = 0;
        // The submeshes share one index buffer. With 6 and 3 indices the entries are (0, 6) and
        // (24, 3), since an index takes 4 bytes.
        std::vector<std::pair<std::size_t, int>> submeshes;  // byte offset, index count
        bool lit = false;
    };
    // Keyed by address. Map nodes do not move on insertion, so a pointer from Upload holds until
    // DropDead erases the entry at the start of some later frame.
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    struct GpuTexture {
        Ref<Texture2D> texture;
        std::uint64_t version = ~0ull;
        GLuint id = 0;
    };
    std::unordered_map<const Texture2D*, GpuTexture> textures;
    std::vector<std::uint8_t> uploadScratch;

    RenderStats stats;
    int width = 0, height = 0;
    int frames = 0;
    // The value of `frames` when an effect was first drawn playing; DrawParticles takes its age
    // from it.
    std::unordered_map<const ParticleSystem*, int> particleStarts;

    // Per-frame lists, kept for their storage.
    std::vector<Camera*> cameras;
    std::vector<MeshRenderer*> meshRenderers;
    std::vector<SkinnedMeshRenderer*> skinned;
    std::vector<LineRenderer*> lines;
    std::vector<ParticleSystem*> particles;
    std::vector<Graphic*> graphics;
    // Vertices waiting for Flush, all to be drawn with the texture, scissor and mode below.
    std::vector<Vertex> batch;
    GLuint batchTexture = 0;
    ScissorRect batchScissor;
    GLenum batchMode = GL_TRIANGLES;

    // The frame's current projection for the UI and mask maths.
    Matrix4x4 view = Matrix4x4::Identity(), proj = Matrix4x4::Identity();

    // Without a program Init did not get as far as making textures or buffers, and the GL pointers
    // may still be null. After a failed link the remaining names are 0, which the delete calls
    // ignore. The GL context must still be current here.
    ~Impl() {
        if (!program) return;
        for (auto& [_, m] : meshes) Release(m);
        for (auto& [_, t] : textures) gl::DeleteTextures(1, &t.id);
        gl::DeleteTextures(1, &white);
        if (fontTexture) gl::DeleteTextures(1, &fontTexture);
        gl::DeleteBuffers(1, &streamVbo);
        gl::DeleteVertexArrays(1, &streamVao);
        gl::DeleteProgram(program);
    }

    static void Release(GpuMesh& m) {
        gl::DeleteBuffers(1, &m.vbo);
        gl::DeleteBuffers(1, &m.ibo);
        gl::DeleteVertexArrays(1, &m.vao);
    }

    // Returns 0 and fills `why` on failure; GL does not use 0 as the name of a shader.
    static GLuint Compile(GLenum type, const char* source, std::string& why) {
        GLuint s = gl::CreateShader(type);
        gl::ShaderSource(s, 1, &source, nullptr);
        gl::CompileShader(s);
        GLint ok = 0;
        gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            gl::GetShaderInfoLog(s, sizeof log, nullptr, log);
            why = std::string("the shader does not compile: ") + log;
            gl::DeleteShader(s);
            return 0;
        }
        return s;
    }

    bool Init(std::string& why) {
        // Has to come first, as the calls below go through the pointers it fills. On failure `why`
        // holds the missing name, which becomes the end of the message.
        if (!gl::Load(why)) {
            why = "the GL driver lacks " + why;
            return false;
        }
        GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader, why);
        if (!vs) return false;
        GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader, why);
        if (!fs) return false;
        program = gl::CreateProgram();
        gl::AttachShader(program, vs);
        gl::AttachShader(program, fs);
        gl::LinkProgram(program);
        // The program keeps attached shaders alive, so this only marks them to go when the program
        // is deleted.
        gl::DeleteShader(vs);
        gl::DeleteShader(fs);
        GLint ok = 0;
        gl::GetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            gl::GetProgramInfoLog(program, sizeof log, nullptr, log);
            why = std::string("the shader does not link: ") + log;
            return false;
        }
        auto loc = [this](const char* name) { return gl::GetUniformLocation(program, name); };
        uModel = loc("uModel");
        uView = loc("uView");
        uProj = loc("uProj");
        uColor = loc("uColor");
        uTex = loc("uTex");
        uLit = loc("uLit");
        uLightDir = loc("uLightDir");
        uLightColor = loc("uLightColor");
        uAmbient = loc("uAmbient");
        uFog = loc("uFog");
        uFogColor = loc("uFogColor");
        uFogDensity = loc("uFogDensity");

        gl::GenVertexArrays(1, &streamVao);
        gl::GenBuffers(1, &streamVbo);
        // The vertex array records the buffer bound at each VertexAttribPointer call, so both must
        // be bound before SetVertexLayout. Flush can then replace the buffer's contents without
        // describing the layout again.
        gl::BindVertexArray(streamVao);
        gl::BindBuffer(GL_ARRAY_BUFFER, streamVbo);
        SetVertexLayout();
        gl::BindVertexArray(0);

        // Bound wherever there is no texture; it multiplies by 1 and leaves the colour as it is.
        const std::uint8_t px[4] = {255, 255, 255, 255};
        white = MakeTexture(1, 1, GL_RGBA, px);
        LoadFont();
        return true;
    }

    // Needs the target vertex array and its array buffer bound. The numbers 0 to 3 are the
    // `location` values in the vertex shader.
    static void SetVertexLayout() {
        const GLsizei stride = sizeof(Vertex);
        gl::EnableVertexAttribArray(0);
        gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, p)));
        gl::EnableVertexAttribArray(1);
        gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, n)));
        gl::EnableVertexAttribArray(2);
        gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, c)));
        gl::EnableVertexAttribArray(3);
        gl::VertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    }

    static GLuint MakeTexture(int w, int h, GLenum format, const void* pixels) {
        GLuint id = 0;
        gl::GenTextures(1, &id);
        gl::BindTexture(GL_TEXTURE_2D, id);
        // Rows are packed without padding. The default alignment of 4 would misread one-byte
        // pixels in a width such as 5, taking each row to be 8 bytes long.
        gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl::TexImage2D(GL_TEXTURE_2D, 0, format == GL_RED ? GL_R8 : GL_RGBA8, w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
        // No mip levels are made, and the default minifying filter needs them; without this line
        // the texture would be incomplete and not sample properly.
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Clamping keeps the linear filter from blending in the opposite edge at the border of a
        // picture.
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (format == GL_RED) {
            // Glyph coverage becomes alpha on white.
            gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
            // The shader therefore reads (1, 1, 1, coverage) and needs no separate path for text.
            gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
            gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
            gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
        }
        return id;
    }

    void LoadFont() {
        for (const std::string& path : FontCandidates()) {
            if (!Files::FileExists(path)) continue;
            const std::optional<std::string> read = Files::ReadAllText(path);
            // An unreadable or empty file moves on to the next candidate, as does one that fails
            // to bake below.
            if (!read || read->empty()) continue;
            const std::string& bytes = *read;
            std::vector<unsigned char> bitmap(static_cast<std::size_t>(kAtlas) * kAtlas);
            const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
            // Zero means that not one glyph fitted. On success `glyphs` holds each character's
            // place in the atlas, its offset from the pen and its advance, in pixels at kBakeSize.
            if (stbtt_BakeFontBitmap(data, 0, kBakeSize, bitmap.data(), kAtlas, kAtlas, kFontFirst, kFontCount,
                                     glyphs.data()) == 0)
                continue;
            stbtt_fontinfo info;
            if (stbtt_InitFont(&info, data, stbtt_GetFontOffsetForIndex(data, 0))) {
                int ascent = 0, descent = 0, gap = 0;
                stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
                // The metrics come in the font's own units; the scale turns the ascent into pixels
                // at kBakeSize, which DrawText scales again for the size it draws.
                fontAscent = static_cast<float>(ascent) * stbtt_ScaleForPixelHeight(&info, kBakeSize);
            }
            fontTexture = MakeTexture(kAtlas, kAtlas, GL_RED, bitmap.data());
            hasFont = true;
            return;
        }
        Log::Warning("[Renderer] no DejaVu Sans font found; texts are not drawn");
    }

    // ------------------------------------------------------------ resources on the device
    GpuMesh* Upload(Mesh* mesh) {
        // Creates an empty entry on first sight of a mesh; its zero `vao` then leads to the upload
        // below.
        GpuMesh& g = meshes[mesh];
        // The address alone is not proof: a new mesh can take the place of a destroyed one and
        // even have the same version, so the Ref has to agree too.
        if (g.vao && g.version == mesh->Version() && g.mesh.Get() == mesh) return &g;
        if (!g.vao) {
            gl::GenVertexArrays(1, &g.vao);
            gl::GenBuffers(1, &g.vbo);
            gl::GenBuffers(1, &g.ibo);
            // The index buffer binding belongs to the vertex array, so it is made while the array
            // is bound. Binding array 0 afterwards keeps later buffer calls from changing this
            // one.
            gl::BindVertexArray(g.vao);
            gl::BindBuffer(GL_ARRAY_BUFFER, g.vbo);
            SetVertexLayout();
            gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
            gl::BindVertexArray(0);
        }
        g.mesh.Reset(mesh);
        g.version = mesh->Version();
        const auto& v = mesh->Vertices();
        const auto& n = mesh->Normals();
        const auto& c = mesh->Colors();
        const auto& t = mesh->UV();
        std::vector<Vertex> verts(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            Vertex& o = verts[i];
            // Missing colours become white and missing texture coordinates 0. An array that is not
            // empty is indexed by vertex and needs an entry for each one.
            o = MakeVertex(v[i], c.empty() ? Color::White() : c[i], t.empty() ? 0.0f : t[i].x, t.empty() ? 0.0f : t[i].y);
            if (!n.empty()) {
                o.n[0] = n[i].x;
                o.n[1] = n[i].y;
                o.n[2] = n[i].z;
            }
        }
        // A mesh without normals is drawn in its plain colour, as the shader would have nothing to
        // normalize.
        g.lit = !n.empty();
        std::vector<std::uint32_t> indices;
        g.submeshes.clear();
        for (int s = 0; s < mesh->SubMeshCount(); ++s) {
            const auto& tris = mesh->GetTriangles(s);
            // The offset is taken before this submesh's indices are added, so it points at its
            // first one.
            g.submeshes.emplace_back(indices.size() * sizeof(std::uint32_t), static_cast<int>(tris.size()));
            indices.insert(indices.end(), tris.begin(), tris.end());
        }
        // Brings back the mesh's own index buffer; the GL_ELEMENT_ARRAY_BUFFER upload below goes
        // to whichever one the bound vertex array holds.
        gl::BindVertexArray(g.vao);
        gl::BindBuffer(GL_ARRAY_BUFFER, g.vbo);
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(),
                       GL_STATIC_DRAW);
        gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                       indices.data(), GL_STATIC_DRAW);
        gl::BindVertexArray(0);
        return &g;
    }

    GLuint TextureId(const Texture2D* texture) {
        // A null or destroyed texture draws as white instead of failing, so callers need not
        // check.
        if (!IsAlive(texture)) return white;
        GpuTexture& g = textures[texture];
        if (g.id && g.version == texture->Version() && g.texture.Get() == texture) return g.id;
        const int w = texture->Width(), h = texture->Height();
        uploadScratch.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        const auto& px = texture->GetPixels();
        // Rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128. Values outside 0 to 1 are
        // clamped first, as converting them to a byte would not keep their meaning.
        auto byte = [](float f) { return static_cast<std::uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
        for (std::size_t i = 0; i < px.size(); ++i) {
            uploadScratch[4 * i] = byte(px[i].r);
            uploadScratch[4 * i + 1] = byte(px[i].g);
            uploadScratch[4 * i + 2] = byte(px[i].b);
            uploadScratch[4 * i + 3] = byte(px[i].a);
        }
        // A changed texture gets a new GL object rather than new contents, since its size may
        // differ too. An id from an earlier call is then no longer valid.
        if (g.id) gl::DeleteTextures(1, &g.id);
        g.id = MakeTexture(w, h, GL_RGBA, uploadScratch.data());
        g.texture.Reset(const_cast<Texture2D*>(texture));
        g.version = texture->Version();
        return g.id;
    }

    // Frees the device copies of meshes and textures that no longer exist; until it runs they only
    // take up memory. Erasing gives the next iterator, so the loops advance only past entries they
    // keep.
    void DropDead() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second.mesh.Get()) {
                ++it;
                continue;
            }
            Release(it->second);
            it = meshes.erase(it);
        }
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.texture.Get()) {
                ++it;
                continue;
            }
            gl::DeleteTextures(1, &it->second.id);
            it = textures.erase(it);
        }
        // Starts of stopped effects go as well, so an effect played again after this sweep begins
        // at age 0.
        std::erase_if(particleStarts, [](const auto& p) { return !IsAlive(p.first) || !p.first->IsPlaying(); });
    }

    // ------------------------------------------------------------ state
    void SetMatrix(GLint loc, const Matrix4x4& m) { gl::UniformMatrix4fv(loc, 1, GL_TRUE, &m.m[0][0]); }
    void SetColor(const Color& c) { gl::Uniform4f(uColor, c.r, c.g, c.b, c.a); }
    void BindTexture(GLuint id) {
        gl::ActiveTexture(GL_TEXTURE0);
        gl::BindTexture(GL_TEXTURE_2D, id);
    }

    void BeginCamera(const Camera& camera) {
        // The aspect comes from the Screen size, the units the overlay canvases use, and not from
        // the framebuffer's width and height.
        const float aspect = height > 0 ? static_cast<float>(Screen::Width()) / static_cast<float>(std::max(1, Screen::Height()))
                                        : 1.0f;
        // Keeps 0 < n < f whatever the camera holds; equal planes would make both projections
        // divide by zero.
        const float n = std::max(camera.NearClipPlane(), 1e-4f);
        const float f = std::max(camera.FarClipPlane(), n + 1e-3f);
        proj = camera.Orthographic()
                   ? Orthographic(camera.OrthographicSize() * aspect, camera.OrthographicSize(), n, f)
                   : Perspective(camera.FieldOfView(), aspect, n, f);
        view = camera.WorldToCameraMatrix();
        // Needs the program in use. SetMatrix passes GL_TRUE because the matrices are stored row
        // by row, while GL reads them column by column.
        SetMatrix(uView, view);
        SetMatrix(uProj, proj);
        // The shader keeps exp(-(density * depth)^2) of a pixel's own colour. At the far plane the
        // product is 1.2, which leaves about 24% and gives the rest to the fog colour.
        const bool fog = RenderSettings::Fog();
        gl::Uniform1i(uFog, fog ? 1 : 0);
        const Color& fc = RenderSettings::FogColor();
        gl::Uniform3f(uFogColor, fc.r, fc.g, fc.b);
        // Thick enough to hide the far end of the streamed world.
        gl::Uniform1f(uFogDensity, 1.2f / f);
    }

    void Clear(const Camera& camera, bool overlay) {
        Camera::ClearFlags flags = camera.GetClearFlags();
        // An overlay camera draws over the picture of the cameras before it, so it may clear the
        // depth but not the colour.
        if (overlay && (flags == Camera::ClearFlags::Skybox || flags == Camera::ClearFlags::SolidColor))
            flags = Camera::ClearFlags::Depth;
        GLbitfield bits = 0;
        if (flags == Camera::ClearFlags::Skybox || flags == Camera::ClearFlags::SolidColor) {
            const Color& bg = camera.BackgroundColor();
            gl::ClearColor(bg.r, bg.g, bg.b, 1.0f);
            bits |= GL_COLOR_BUFFER_BIT;
        }
        if (flags != Camera::ClearFlags::Nothing) bits |= GL_DEPTH_BUFFER_BIT;
        if (bits) {
            // glClear obeys the depth mask; with writing off, the old depths would stay and hide
            // what this camera draws.
            gl::DepthMask(GL_TRUE);
            gl::Clear(bits);
        }
    }

    void DrawSubmesh(GpuMesh& g, int submesh, const Matrix4x4& model, const Material* material) {
        // Queued draws bring their own submesh index, so one out of range is skipped here instead
        // of reading past the list.
        if (submesh < 0 || submesh >= static_cast<int>(g.submeshes.size())) return;
        const auto [offset, count] = g.submeshes[static_cast<std::size_t>(submesh)];
        if (count == 0) return;
        Color color = Color::White();
        GLuint tex = white;
        // Without a living material, or without these entries in it, the submesh is plain white.
        // The texture is looked up before BindTexture because an upload in TextureId binds a
        // texture itself.
        if (IsAlive(material)) {
            const MaterialValues& values = material->Values();
            if (auto it = values.colors.find(Material::MAIN_COLOR); it != values.colors.end()) color = it->second;
            if (auto it = values.textures.find("_MainTex"); it != values.textures.end() && it->second.Get())
                tex = TextureId(it->second.Get());
        }
        // A see-through surface is tested against depth but does not write it, so things drawn
        // later behind it still show. RenderCamera turns writing back on after the meshes.
        const bool transparent = color.a < 0.999f;
        gl::DepthMask(transparent ? GL_FALSE : GL_TRUE);
        SetMatrix(uModel, model);
        SetColor(color);
        BindTexture(tex);
        gl::Uniform1i(uLit, g.lit ? 1 : 0);
        gl::BindVertexArray(g.vao);
        // With an index buffer bound, the last argument is a byte offset into it and not an
        // address.
        gl::DrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<void*>(offset));
        ++stats.drawCalls;
        stats.triangles += count / 3;
    }

    // ------------------------------------------------------------ streamed geometry (UI, lines, effects)
    void Flush() {
        // An empty batch costs no draw call, so callers may flush without checking.
        if (batch.empty()) return;
        if (batchScissor.w >= 0) {
            gl::Enable(GL_SCISSOR_TEST);
            gl::Scissor(batchScissor.x, batchScissor.y, batchScissor.w, batchScissor.h);
        } else {
            gl::Disable(GL_SCISSOR_TEST);
        }
        // Batched vertices are already in world space or screen pixels and carry their own
        // colours, so the model matrix and colour are neutral. View and projection are those set
        // at this moment, which is why each camera flushes before the next begins.
        SetMatrix(uModel, Matrix4x4::Identity());
        SetColor(Color::White());
        gl::Uniform1i(uLit, 0);
        BindTexture(batchTexture);
        gl::BindVertexArray(streamVao);
        gl::BindBuffer(GL_ARRAY_BUFFER, streamVbo);
        // Replaces the whole buffer, so nothing depends on what the last batch left in it.
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.size() * sizeof(Vertex)), batch.data(),
                       GL_STREAM_DRAW);
        gl::DrawArrays(batchMode, 0, static_cast<GLsizei>(batch.size()));
        ++stats.drawCalls;
        if (batchMode == GL_TRIANGLES) stats.triangles += static_cast<int>(batch.size() / 3);
        batch.clear();
        // DrawSubmesh and Clear do not set the scissor themselves; a mask left on would cut them
        // too.
        gl::Disable(GL_SCISSOR_TEST);
    }

    // Call before adding vertices. Waiting ones are drawn first if the texture, scissor or mode
    // differs, which keeps the drawing order: white, font and white again make three draw calls,
    // while three white images in a row make one.
    void Use(GLuint texture, const ScissorRect& scissor, GLenum mode) {
        if (!batch.empty() && (texture != batchTexture || !(scissor == batchScissor) || mode != batchMode)) Flush();
        batchTexture = texture;
        batchScissor = scissor;
        batchMode = mode;
    }

    // Corners: bottom left, top left, top right, bottom right; texture coordinates likewise.
    void Quad(const std::array<Vector3, 4>& p, const Color& c, float u0, float v0, float u1, float v1) {
        // Two triangles that share the diagonal from bottom left to top right, six vertices in
        // all. The batch must be in GL_TRIANGLES mode.
        const Vertex a = MakeVertex(p[0], c, u0, v0), b = MakeVertex(p[1], c, u0, v1), d = MakeVertex(p[2], c, u1, v1),
                     e = MakeVertex(p[3], c, u1, v0);
        batch.insert(batch.end(), {a, b, d, a, d, e});
    }

    // ------------------------------------------------------------ the frame
    void Render(Runtime& rt, int w, int h) {
        width = w;
        height = h;
        stats = {};
        // Before drawing starts, so no pointer from Upload is in use when entries are erased.
        if (++frames % 120 == 0) DropDead();
        // Uniform writes go to the program in use, so this comes before all of them.
        gl::UseProgram(program);
        gl::Uniform1i(uTex, 0);
        // The direction the light travels, so it points down; the shader negates it. Unit length
        // keeps the dot product within 0 to 1.
        const Vector3 light = Vector3(-0.35f, -1.0f, 0.45f).Normalized();
        gl::Uniform3f(uLightDir, light.x, light.y, light.z);
        gl::Uniform3f(uLightColor, 0.62f, 0.6f, 0.56f);
        gl::Uniform3f(uAmbient, 0.48f, 0.5f, 0.55f);
        gl::Viewport(0, 0, w, h);
        gl::Disable(GL_SCISSOR_TEST);
        gl::DepthMask(GL_TRUE);
        gl::ClearColor(0, 0, 0, 1);
        // Leaves black where no camera draws. Scissor and depth mask are set just before because
        // glClear obeys both.
        gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl::Enable(GL_BLEND);
        // Colour blends by the source's alpha, but alpha adds up as coverage: 0.5 over 1 gives 0.5
        // + 1 * 0.5 = 1. With the colour factors it would drop to 0.75.
        gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

        Collect(rt);
        Camera::SortByDepth(cameras);
        // Each camera draws over what the ones before it left, so the sorted order decides which
        // ends up on top.
        for (Camera* camera : cameras) RenderCamera(*camera);

        // Overlay canvases over everything, in pixels.
        gl::Disable(GL_DEPTH_TEST);
        gl::Uniform1i(uFog, 0);
        view = Matrix4x4::Identity();
        // Screen units rather than framebuffer pixels; the viewport stretches them to w x h.
        proj = PixelProjection(static_cast<float>(std::max(1, Screen::Width())),
                               static_cast<float>(std::max(1, Screen::Height())));
        SetMatrix(uView, view);
        SetMatrix(uProj, proj);
        DrawCanvases(nullptr);
        Flush();
        gl::BindVertexArray(0);
    }

    void Collect(Runtime& rt) {
        // The lists hold plain pointers that are good for this frame only, so they are rebuilt
        // each time; clearing keeps their storage.
        cameras.clear();
        meshRenderers.clear();
        skinned.clear();
        lines.clear();
        particles.clear();
        rt.ForEachObject(false, [this](SceneObject* o) {
            for (Component* c : o->Components()) {
                // A component goes into the first list whose type fits, and a disabled one into
                // none.
                if (!c->Enabled()) continue;
                if (auto* cam = dynamic_cast<Camera*>(c)) cameras.push_back(cam);
                else if (auto* mr = dynamic_cast<MeshRenderer*>(c)) meshRenderers.push_back(mr);
                else if (auto* sk = dynamic_cast<SkinnedMeshRenderer*>(c)) skinned.push_back(sk);
                else if (auto* lr = dynamic_cast<LineRenderer*>(c)) lines.push_back(lr);
                else if (auto* ps = dynamic_cast<ParticleSystem*>(c)) particles.push_back(ps);
            }
            return true;
        });
        DrawOrder::Collect(graphics);
        stats.cameras = static_cast<int>(cameras.size());
    }

    void RenderCamera(Camera& camera) {
        // A camera without this component counts as a base camera and clears as its own flags say.
        const CameraRenderData* data = camera.GetComponent<CameraRenderData>();
        const bool overlay = data && data->GetRenderType() == CameraRenderData::RenderType::Overlay;
        Clear(camera, overlay);
        BeginCamera(camera);
        gl::Enable(GL_DEPTH_TEST);
        // Equal depth passes, so a surface drawn later on the same plane shows over the earlier
        // one.
        gl::DepthFunc(GL_LEQUAL);

        auto drawRenderer = [&](Renderer& r, Mesh* mesh) {
            // An empty mesh or a layer this camera leaves out is skipped before anything is
            // uploaded.
            if (!IsAlive(mesh) || mesh->Vertices().empty() || !camera.DrawsLayer(r.GetSceneObject()->Layer())) return;
            GpuMesh* g = Upload(mesh);
            const Matrix4x4 model = r.GetTransform()->LocalToWorldMatrix();
            // Submeshes past the list take its last material.
            const std::size_t count = r.SharedMaterialCount();
            for (int s = 0; s < mesh->SubMeshCount(); ++s) {
                // With three submeshes and two materials, submesh 2 takes min(2, 1) = 1. An empty
                // list gives null, which draws white.
                const Material* m =
                    count == 0 ? nullptr : r.SharedMaterialAt(std::min(static_cast<std::size_t>(s), count - 1));
                DrawSubmesh(*g, s, model, m);
            }
        };
        for (MeshRenderer* r : meshRenderers) {
            const MeshFilter* filter = r->GetComponent<MeshFilter>();
            if (filter) drawRenderer(*r, filter->SharedMesh());
        }
        // Drawn from the shared mesh with the object's own matrix; no bones are applied here.
        for (SkinnedMeshRenderer* r : skinned) drawRenderer(*r, r->SharedMesh());
        for (const DrawCall& d : Graphics::FrameDraws()) {
            Mesh* mesh = d.mesh.Get();
            // A queued draw that names a camera appears in that one only; one that names none
            // appears in each camera that draws its layer.
            if (!mesh || (d.camera.Get() && d.camera.Get() != &camera) || !camera.DrawsLayer(d.layer)) continue;
            DrawSubmesh(*Upload(mesh), d.submeshIndex, d.matrix, d.material.Get());
        }
        // The last submesh may have been see-through and left depth writing off.
        gl::DepthMask(GL_TRUE);

        DrawLines(camera);
        DrawParticles(camera);
        DrawCanvases(&camera);
        // The next camera sets another view and projection, so nothing of this one may be left
        // waiting.
        Flush();
    }

    void DrawLines(const Camera& camera) {
        const ScissorRect none;
        for (LineRenderer* lr : lines) {
            const auto& pts = lr->GetPositions();
            if (pts.size() < 2 || !camera.DrawsLayer(lr->GetSceneObject()->Layer())) continue;
            Color color = Color::White();
            // Only the material's main colour counts; its texture is not used, and without a
            // material the line is white.
            if (const Material* m = lr->SharedMaterial())
                if (auto it = m->Values().colors.find(Material::MAIN_COLOR); it != m->Values().colors.end())
                    color = it->second;
            const Matrix4x4 toWorld = lr->UseWorldSpace() ? Matrix4x4::Identity() : lr->GetTransform()->LocalToWorldMatrix();
            Use(white, none, GL_LINES);
            // GL_LINES takes separate pairs, so inner points go in twice: 4 points make 3 segments
            // and 6 vertices. A line of fewer than two points was skipped above.
            for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
                batch.push_back(MakeVertex(toWorld.MultiplyPoint3x4(pts[i]), color));
                batch.push_back(MakeVertex(toWorld.MultiplyPoint3x4(pts[i + 1]), color));
            }
        }
        // Debug lines have no object and thus no layer of their own; they count as layer 0.
        if (Development::IsDevelopmentBuild() && camera.DrawsLayer(0)) {
            for (const DebugLine& l : Debug::FrameLines()) {
                Use(white, none, GL_LINES);
                batch.push_back(MakeVertex(l.start, l.color));
                batch.push_back(MakeVertex(l.end, l.color));
            }
        }
        Flush();
    }

    // Camera-facing sparks flying out of a playing effect; the look only, never its state.
    void DrawParticles(const Camera& camera) {
        const ScissorRect none;
        const Transform* ct = camera.GetTransform();
        // The camera's own axes turn each square to face it.
        const Vector3 right = ct->Right(), up = ct->Up();
        // Sparks are see-through, so they must not hide each other or the canvases drawn after
        // them.
        gl::DepthMask(GL_FALSE);
        for (ParticleSystem* ps : particles) {
            if (!ps->IsPlaying() || !camera.DrawsLayer(ps->GetSceneObject()->Layer())) continue;
            // Keeps the start already stored, so a second camera in the same frame draws the
            // sparks at the same age.
            auto [it, added] = particleStarts.try_emplace(ps, frames);
            // Age counts rendered frames as sixtieths of a second and does not follow game time.
            const float age = static_cast<float>(frames - it->second) / 60.0f;
            // The lower limit keeps the division and fmod away from zero. `t` runs from 0 to 1 and
            // starts over: at age 1.5 with a duration of 1 it is 0.5.
            const float duration = std::max(0.1f, ps->Duration());
            const float t = std::fmod(age, duration) / duration;
            const Vector3 origin = ps->GetTransform()->Position();
            Use(white, none, GL_TRIANGLES);
            constexpr int kSparks = 12;
            for (int i = 0; i < kSparks; ++i) {
                const float a = 2.0f * PI * static_cast<float>(i) / kSparks;
                // The upward part runs from 0 to 1.2, so sparks rise like a fountain and do not
                // fall below the origin.
                const Vector3 dir = right * std::cos(a) + up * (std::sin(a) * 0.6f + 0.6f);
                // Sparks move out, shrink and fade over the cycle: at t = 0.5 the distance factor
                // is 0.2 + 0.75 = 0.95, the half size 0.12 * 0.75 = 0.09 and the alpha 0.5.
                const Vector3 c = origin + dir * (0.2f + 1.5f * t);
                const float s = 0.12f * (1.0f - 0.5f * t);
                const Color col(1.0f, 0.85f, 0.4f, 1.0f - t);
                Quad({c - right * s - up * s, c - right * s + up * s, c + right * s + up * s, c + right * s - up * s}, col,
                     0, 0, 1, 1);
            }
        }
        // The batch has to be drawn while depth writing is still off, so this comes before the
        // mask is turned on again.
        Flush();
        gl::DepthMask(GL_TRUE);
    }

    // ------------------------------------------------------------ canvases
    // The canvases `camera` draws (none: the overlay ones), in the one UI draw order.
    void DrawCanvases(const Camera* camera) {
        const Camera* main = camera ? Camera::Main() : nullptr;
        for (Graphic* g : graphics) {
            if (!IsAlive(g)) continue;
            // The root canvas decides for nested ones, so a whole tree goes to the same pass. A
            // graphic outside any canvas is not drawn.
            const Canvas* root = g->GetCanvas() ? g->GetCanvas()->RootCanvas() : nullptr;
            if (!root) continue;
            const Camera* drawnBy = nullptr;
            switch (root->GetRenderMode()) {
                case Canvas::RenderMode::ScreenSpaceOverlay: drawnBy = nullptr; break;
                // With no camera set this gives null, which places the canvas in the overlay pass.
                case Canvas::RenderMode::ScreenSpaceCamera: drawnBy = root->WorldCamera(); break;
                case Canvas::RenderMode::WorldSpace:
                    // In a camera's pass a canvas without its own camera falls to the main one,
                    // and if there is no main camera, to whichever is drawing.
                    drawnBy = root->WorldCamera() ? root->WorldCamera() : main ? main : camera;
                    break;
            }
            if (drawnBy != camera) continue;
            const bool world = root->GetRenderMode() == Canvas::RenderMode::WorldSpace;
            if (world) gl::Enable(GL_DEPTH_TEST);
            else if (camera) gl::Disable(GL_DEPTH_TEST);
            DrawGraphic(*g);
        }
        Flush();
        if (camera) gl::Enable(GL_DEPTH_TEST);
    }

    // World point to framebuffer pixels through the current projection.
    Vector2 ToPixels(const Vector3& p) const {
        // Uses the matrices BeginCamera or the overlay pass set last. Framebuffer and Screen size
        // may differ: x = 400 on a Screen 800 wide gives 0, and in a framebuffer 1600 wide that is
        // pixel 800.
        const Vector3 ndc = (proj * view).MultiplyPoint(p);
        return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(width), (ndc.y * 0.5f + 0.5f) * static_cast<float>(height)};
    }

    ScissorRect MaskOf(const SceneObject* object) const {
        bool any = false;
        // Starts as the whole framebuffer and shrinks with each enabled mask, from the object
        // itself up to the top of its tree, so nested masks give their common part.
        float x0 = 0, y0 = 0, x1 = static_cast<float>(width), y1 = static_cast<float>(height);
        for (const SceneObject* o = object; o; o = o->ParentObject()) {
            const RectMask* mask = o->GetComponent<RectMask>();
            if (!mask || !mask->Enabled()) continue;
            const RectTransform* rt = o->GetComponent<RectTransform>();
            if (!rt) continue;
            const auto corners = rt->GetWorldCorners();
            float lx = 1e30f, ly = 1e30f, hx = -1e30f, hy = -1e30f;
            // glScissor takes only upright rectangles, so a turned mask clips to the box around
            // its corners.
            for (const Vector3& c : corners) {
                const Vector2 p = ToPixels(c);
                lx = std::min(lx, p.x);
                ly = std::min(ly, p.y);
                hx = std::max(hx, p.x);
                hy = std::max(hy, p.y);
            }
            x0 = std::max(x0, lx);
            y0 = std::max(y0, ly);
            x1 = std::min(x1, hx);
            y1 = std::min(y1, hy);
            any = true;
        }
        // The default width of -1 means no scissor, unlike a mask that leaves nothing.
        if (!any) return {};
        ScissorRect r;
        // Rounded outward so that partly covered pixels stay: 10.3 to 20.2 gives x = 10 and width
        // 21 - 10 = 11. Masks that do not overlap would give a negative size, which becomes 0 here
        // and not the -1 that means none.
        r.x = static_cast<int>(std::floor(x0));
        r.y = static_cast<int>(std::floor(y0));
        r.w = std::max(0, static_cast<int>(std::ceil(x1)) - r.x);
        r.h = std::max(0, static_cast<int>(std::ceil(y1)) - r.y);
        return r;
    }

    void DrawGraphic(Graphic& g) {
        const RectTransform* rt = g.GetComponent<RectTransform>();
        if (!rt) return;
        const SceneObject* object = g.GetSceneObject();
        // Group alpha multiplies the graphic's own: 0.5 on a colour of alpha 0.8 gives 0.4.
        // Anything fully see-through is left out before the mask is worked out.
        const float alpha = CanvasGroup::EffectiveAlpha(object);
        if (alpha <= 0.0f) return;
        Color color = g.GetColor();
        color.a *= alpha;
        if (color.a <= 0.0f) return;
        const ScissorRect scissor = MaskOf(object);
        if (scissor.w == 0 || scissor.h == 0) return;
        const auto corners = rt->GetWorldCorners();
        // Any other kind of graphic draws nothing.
        if (auto* image = dynamic_cast<Image*>(&g)) {
            DrawImage(*image, corners, color, scissor);
        } else if (auto* text = dynamic_cast<Text*>(&g)) {
            DrawText(*text, *rt, corners, color, scissor);
        }
    }

    void DrawImage(const Image& image, std::array<Vector3, 4> p, const Color& color, const ScissorRect& scissor) {
        const float fill = image.FillAmount();
        if (fill <= 0.0f) return;
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
        GLuint tex = white;
        // Without a living sprite that has a texture, the image is a rectangle of its plain
        // colour.
        if (const Sprite* sprite = image.GetSprite(); IsAlive(sprite) && sprite->texture.Get()) {
            const Texture2D* t = sprite->texture.Get();
            tex = TextureId(t);
            const Rect& r = sprite->rect;
            // The rectangle is in texture pixels, and an empty one means the whole texture. Rows
            // are stored from the bottom and GL puts the first at v = 0, so no flip is needed.
            if (r.width > 0 && r.height > 0) {
                u0 = r.x / static_cast<float>(t->Width());
                v0 = r.y / static_cast<float>(t->Height());
                u1 = (r.x + r.width) / static_cast<float>(t->Width());
                v1 = (r.y + r.height) / static_cast<float>(t->Height());
            }
        }
        // Filled from the left.
        if (fill < 1.0f) {
            // Moves the right edge and its texture coordinate together, so the picture is cut off
            // and not squeezed. `p` is a copy for this reason. With u from 0.25 to 0.75 and a fill
            // of 0.5, u1 becomes 0.5.
            p[2] = p[1] + (p[2] - p[1]) * fill;
            p[3] = p[0] + (p[3] - p[0]) * fill;
            u1 = u0 + (u1 - u0) * fill;
        }
        Use(tex, scissor, GL_TRIANGLES);
        Quad(p, color, u0, v0, u1, v1);
    }

    // Laid out from the top left of the rectangle, broken at "\n", as the GUI's text metric has it.
    void DrawText(const Text& text, const RectTransform& rt, const std::array<Vector3, 4>& corners, const Color& color,
                  const ScissorRect& scissor) {
        if (!hasFont) return;
        const auto* rich = dynamic_cast<const RichText*>(&text);
        // Rich text is drawn from its visible text, and its runs are looked up by position in that
        // string.
        const std::string& s = rich ? rich->VisibleText() : text.GetText();
        if (s.empty()) return;
        const Vector2 size = rt.Size();
        if (size.x <= 0 || size.y <= 0) return;
        // Local units (from the top left, y down) to the world.
        const Vector3 origin = corners[1];
        // World length of one local unit, so scale and rotation come from the corners: a rectangle
        // 200 wide whose top edge is 100 long gives an axis of length 0.5. The empty sizes refused
        // above would divide by zero.
        const Vector3 xAxis = (corners[2] - corners[1]) * (1.0f / size.x);
        const Vector3 yAxis = (corners[0] - corners[1]) * (1.0f / size.y);
        auto place = [&](float x, float y) { return origin + xAxis * x + yAxis * y; };
        Use(fontTexture, scissor, GL_TRIANGLES);
        const float baseSize = static_cast<float>(text.FontSize() > 0 ? text.FontSize() : 14);
        float penX = 0, lineTop = 0;
        // Only moves forward along with `i`, so the runs need to be in order of their start.
        std::size_t run = 0;
        for (std::size_t i = 0; i < s.size();) {
            Color c = color;
            float fontSize = baseSize;
            if (rich) {
                const auto& runs = rich->Runs();
                // The position of the character's first byte, taken before NextCodepoint moves
                // `i`.
                const int at = static_cast<int>(i);
                while (run < runs.size() && runs[run].start + runs[run].length <= at) ++run;
                if (run < runs.size() && runs[run].start <= at) {
                    // `color.a` already holds the group alpha, so multiplying by it lets coloured
                    // runs fade with the rest.
                    if (runs[run].hasColor) c = Color(runs[run].color.r, runs[run].color.g, runs[run].color.b,
                                                      runs[run].color.a * color.a);
                    if (runs[run].size > 0) fontSize = static_cast<float>(runs[run].size);
                }
            }
            const unsigned cp = NextCodepoint(s, i);
            if (cp == '\n') {
                penX = 0;
                // Lines are spaced by the text's own size, whatever sizes the runs have: size 20
                // moves down by 24. A line is not wrapped at the rectangle's right edge.
                lineTop += baseSize * 1.2f;
                continue;
            }
            const float scale = fontSize / kBakeSize;
            // A character the atlas does not hold is drawn as '?', index 63 - 32 = 31.
            unsigned index = cp >= static_cast<unsigned>(kFontFirst) && cp < static_cast<unsigned>(kFontFirst + kFontCount)
                                 ? cp - kFontFirst
                                 : '?' - kFontFirst;
            // A tab is below kFontFirst and would otherwise show as '?'; it takes the space glyph
            // and advances four times as far.
            if (cp == '\t') index = ' ' - kFontFirst;
            const stbtt_bakedchar& b = glyphs[index];
            // Pieces of different size share the line's top and not its baseline, since each adds
            // its own ascent. The glyph's yoff counts from the baseline with y down, so it is
            // negative for a glyph that rises above it.
            const float baseline = lineTop + fontAscent * scale;
            const float x0 = penX + b.xoff * scale, y0 = baseline + b.yoff * scale;
            const float x1 = x0 + static_cast<float>(b.x1 - b.x0) * scale, y1 = y0 + static_cast<float>(b.y1 - b.y0) * scale;
            const float inv = 1.0f / static_cast<float>(kAtlas);
            // A space has no pixels and only moves the pen. The atlas is stored from the top, so
            // the lower edge of the quad takes the larger y1.
            if (b.x1 > b.x0)
                Quad({place(x0, y1), place(x0, y0), place(x1, y0), place(x1, y1)}, c, b.x0 * inv, b.y1 * inv, b.x1 * inv,
                     b.y0 * inv);
            penX += b.xadvance * scale * (cp == '\t' ? 4.0f : 1.0f);
        }
    }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, because unique_ptr needs that to delete it.
GlRenderer::~GlRenderer() = default;

bool GlRenderer::Init(std::string& why) { return impl_->Init(why); }

void GlRenderer::Render(Runtime& runtime, int width, int height) { impl_->Render(runtime, width, height); }

const RenderStats& GlRenderer::Stats() const { return impl_->stats; }

// Uploads the texture if it is new or has changed, so ask again each frame instead of keeping the
// id.
unsigned GlRenderer::TextureId(const Texture2D* texture) { return impl_->TextureId(texture); }

std::vector<std::uint8_t> GlRenderer::ReadPixels(int width, int height) const {
    // Four bytes a pixel for the whole picture; neither size may be negative.
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // Rows are written without padding, which both the buffer's size and the stride below count
    // on.
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    for (std::size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;  // the picture, not what blending left in alpha
    // GL reads from the bottom; images are stored from the top.
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    // Swaps rows from the outside in. With a height of 5 it swaps 0 with 4 and 1 with 3, and the
    // middle row stays; going on past half would turn the picture back again.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(rows.begin() + static_cast<std::ptrdiff_t>(y * stride),
                         rows.begin() + static_cast<std::ptrdiff_t>((y + 1) * stride),
                         rows.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * stride));
    return rows;
}

}  // namespace Platform
