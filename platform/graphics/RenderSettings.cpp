/*
 * Keeps the fog settings in one function-local static, built on first use so static initialisation
 * order cannot matter. A callback added to the reset registry assigns a fresh State over it,
 * restoring the defaults.
 */
#include "platform/graphics/RenderSettings.h"

#include "platform/Reset.h"

namespace Platform {

namespace {
struct State {
    bool fog = false;
    Color fogColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
};
State& S() {
    static State s;
    return s;
}
[[maybe_unused]] const bool kReset = ResetRegistry::Add([] { S() = State(); });
}  // namespace

bool RenderSettings::Fog() { return S().fog; }
void RenderSettings::SetFog(bool enabled) { S().fog = enabled; }
const Color& RenderSettings::FogColor() { return S().fogColor; }
void RenderSettings::SetFogColor(const Color& color) { S().fogColor = color; }

}  // namespace Platform
