/*
 * Sets up a device score from chosen hardware figures and loads the sample scene, for use by the
 * rendering tests.
 */
#pragma once
#include <string>

#include "device/FidelityFacade.h"
#include "platform/SceneObject.h"
#include "platform/assets/SceneManager.h"
#include "platform/device/Device.h"

namespace RenderingTests {

// Scores the device with the given figures, so later creations follow the score.
inline FidelityFacade* ScoreDevice(int processors, int systemMb, int graphicsMb) {
    // A reference to the overriding figures; they are written before the facade initialises,
    // because its score is worked out from them.
    auto& device = Platform::SystemInfo::Override();
    device.processorCount = processors;
    device.systemMemorySize = systemMb;
    device.graphicsMemorySize = graphicsMb;
    FidelityFacade* facade = FidelityFacade::_pInstance();
    facade->OnStartInitialising();
    return facade;
}
// Figures well apart from those of ScoreLow, so the two land on opposite sides.
inline FidelityFacade* ScoreHigh() { return ScoreDevice(16, 6000, 4096); }
inline FidelityFacade* ScoreLow() { return ScoreDevice(1, 400, 64); }

inline Platform::Scene* LoadSample() {
    return Platform::SceneManager::LoadSceneFromFile(std::string(CARRIAGES_SOURCE_ASSETS) +
                                                     "/Samples/Rendering.scene.json");
}

}  // namespace RenderingTests
