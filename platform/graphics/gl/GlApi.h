#pragma once
// The OpenGL 3.3 core entry points the renderer uses, looked up through SDL at run time: the
// program then links no GL library and runs (headless) on machines without one.
#include <string>

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <SDL2/SDL_opengl.h>

#define PLATFORM_GL_FUNCTIONS(X)                                                                       \
    X(GetString) X(GetError) X(Viewport) X(Scissor) X(Enable) X(Disable) X(ClearColor) X(ClearDepth)  \
    X(Clear) X(BlendFunc) X(BlendFuncSeparate) X(DepthFunc) X(DepthMask) X(PixelStorei) X(ReadPixels) \
    X(GenTextures) X(DeleteTextures) X(BindTexture) X(TexImage2D) X(TexParameteri) X(ActiveTexture)    \
    X(GenBuffers) X(DeleteBuffers) X(BindBuffer) X(BufferData) X(BufferSubData) X(GenVertexArrays)     \
    X(DeleteVertexArrays) X(BindVertexArray) X(EnableVertexAttribArray) X(DisableVertexAttribArray)    \
    X(VertexAttribPointer) X(VertexAttrib4f) X(DrawElements) X(DrawArrays) X(CreateShader)             \
    X(ShaderSource) X(CompileShader) X(GetShaderiv) X(GetShaderInfoLog) X(DeleteShader)                \
    X(CreateProgram) X(AttachShader) X(LinkProgram) X(GetProgramiv) X(GetProgramInfoLog)               \
    X(DeleteProgram) X(UseProgram) X(GetUniformLocation) X(Uniform1i) X(Uniform1f) X(Uniform3f)        \
    X(Uniform4f) X(UniformMatrix4fv) X(UniformMatrix3fv) X(BindAttribLocation)

namespace Platform::gl {

#define PLATFORM_GL_DECLARE(name) extern decltype(&::gl##name) name;
PLATFORM_GL_FUNCTIONS(PLATFORM_GL_DECLARE)
#undef PLATFORM_GL_DECLARE

// Looks every entry point up in the current context; false (naming the first one missing)
// when the driver lacks one.
bool Load(std::string& missing);

}  // namespace Platform::gl
