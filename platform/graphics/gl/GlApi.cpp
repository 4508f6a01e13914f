/*
 * Defines a function pointer for each name in PLATFORM_GL_FUNCTIONS; they stay null until Load
 * fills them with a GL context current.
 */
#include "platform/graphics/gl/GlApi.h"

#include <SDL2/SDL.h>

namespace Platform::gl {

#define PLATFORM_GL_DEFINE(name) decltype(&::gl##name) name = nullptr;
PLATFORM_GL_FUNCTIONS(PLATFORM_GL_DEFINE)
#undef PLATFORM_GL_DEFINE

bool Load(std::string& missing) {
// Stops at the first name not found, so the pointers after it stay null.
#define PLATFORM_GL_LOAD(fn)                                                             \
    fn = reinterpret_cast<decltype(fn)>(SDL_GL_GetProcAddress("gl" #fn));                \
    if (!fn) {                                                                           \
        missing = "gl" #fn;                                                              \
        return false;                                                                    \
    }
    PLATFORM_GL_FUNCTIONS(PLATFORM_GL_LOAD)
#undef PLATFORM_GL_LOAD
    return true;
}

}  // namespace Platform::gl
