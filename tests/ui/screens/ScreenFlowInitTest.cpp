/*
 * Drives the process-wide switch that turns the start-up step off, then the step's own Start,
 * checking state through getters and messages through a log capture. The switch is static and
 * shared by both tests, so each one withdraws the requests it files before it ends; a leftover
 * request would make later steps finish early and hide the missing-facade error.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/seams/BooleanStateRequests.h"
#include "platform/SceneObject.h"
#include "support/LogCapture.h"
#include "ui/screens/ScreenFlowInit.h"

using Platform::LogLevel;

namespace {

TEST(ScreenFlowInit, SwitchOffHoldsWhileAnyRequesterWantsIt) {
    auto loader = std::make_shared<BooleanStateRequests::Context>("Loader");
    auto other = std::make_shared<BooleanStateRequests::Context>("Other");
    EXPECT_FALSE(ScreenFlowInit::_pIsDisableAll());

    Testing::LogCapture cap;
    ScreenFlowInit::DisableAll(loader);
    ScreenFlowInit::DisableAll(other);
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[ScreenFlowInit] DisableAll: Loader"));
    EXPECT_TRUE(ScreenFlowInit::_pIsDisableAll());

    ScreenFlowInit::ReenableAll(loader);
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[ScreenFlowInit] ReenableAll: Loader"));
    // Other's request is still filed, so withdrawing Loader's alone leaves the switch on.
    EXPECT_TRUE(ScreenFlowInit::_pIsDisableAll());
    ScreenFlowInit::ReenableAll(other);
    EXPECT_FALSE(ScreenFlowInit::_pIsDisableAll());
    // Filing twice from one requester is one request.
    ScreenFlowInit::DisableAll(loader);
    ScreenFlowInit::DisableAll(loader);
    ScreenFlowInit::ReenableAll(loader);
    EXPECT_FALSE(ScreenFlowInit::_pIsDisableAll());
}

TEST(ScreenFlowInit, StepFinishesAtOnceWhileSwitchedOff) {
    auto* step = Platform::SceneObject::Create("Flow")->AddComponent<ScreenFlowInit>();
    auto requester = std::make_shared<BooleanStateRequests::Context>("Loader");
    ScreenFlowInit::DisableAll(requester);
    {
        Testing::LogCapture cap;
        EXPECT_TRUE(step->Start());
        EXPECT_EQ(step->_pInitialisationState(), InitialisationState::FINISHED);
        // The absence of errors is what tells this run from the later one: both return true and
        // end FINISHED, but the later one logs the missing facade.
        EXPECT_EQ(cap.Count(LogLevel::Error), 0u);
    }
    ScreenFlowInit::ReenableAll(requester);
    auto* later = Platform::SceneObject::Create("Flow2")->AddComponent<ScreenFlowInit>();
    Testing::LogCapture cap;
    EXPECT_TRUE(later->Start());
    // Without a screen facade the step says so, and still lets start-up go on.
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[ScreenFlowInit] Screen Facade not found!"));
    EXPECT_EQ(later->_pInitialisationState(), InitialisationState::FINISHED);
}

}  // namespace
