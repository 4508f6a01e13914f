#include <gtest/gtest.h>

#include "device/FidelityFacade.h"
#include "platform/assets/SceneManager.h"
#include "platform/device/Device.h"
#include "startup/InitialisationFacade.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using Platform::LogLevel;

// The game's own first scene scores the device in its start-up queue.
TEST(FirstScene, RunsTheFidelityJob) {
    auto& device = Platform::SystemInfo::Override();
    device.processorCount = 1;
    device.systemMemorySize = 400;
    device.graphicsMemorySize = 64;  // 150: low fidelity
    Testing::LogCapture cap;
    ASSERT_NE(Platform::SceneManager::LoadScene(0), nullptr);
    ASSERT_TRUE(FidelityFacade::_pExists());
    EXPECT_TRUE(FidelityFacade::_pInstance()->_pIsLowFidelity());
    Testing::RT().StepFrames(3, 1.0 / 60.0);

    ASSERT_TRUE(InitialisationFacade::_pExists());
    EXPECT_EQ(FidelityFacade::_pInstance()->_pInitialisationState(), InitialisationState::FINISHED);
    EXPECT_EQ(FidelityFacade::_pInstance()->_pDeviceScore(), 150);
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[FidelityFacade] Device score: 150"));
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[FidelityFacade] Target frame rate: 300"));
    // The scene's low-fidelity level is one of the platform's.
    EXPECT_EQ(Platform::QualitySettings::CurrentName(), "Low");
    EXPECT_EQ(Platform::QualitySettings::VSyncCount(), 0);
    EXPECT_EQ(cap.Count(LogLevel::Error), 0u);
    // Offline, the trusted clock's synchronisation fails with its one warning; the simulated ad
    // system says once that it reports no revenue.
    std::size_t known = cap.Has(LogLevel::Warning, "[InternetTime] GetInternetTime: Error: ") ? 1u : 0u;
    known += cap.Has(LogLevel::Warning, "[AdSystem_FakeAds] _pOnAdImpression not implemented") ? 1u : 0u;
    EXPECT_EQ(cap.Count(LogLevel::Warning), known);
}
