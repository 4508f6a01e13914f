/*
 * Checks that startup callbacks run once, lower numbers first and equal numbers in the order
 * registered, and that an object kept by one of them survives the unloading of the boot scene. The
 * callbacks are registered while the constants below are initialised, before the test body runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Startup.h"
#include "support/TestRuntime.h"

namespace {
std::vector<std::string>& Order() {
    static std::vector<std::string> order;
    return order;
}
// Registered first but with the highest number, so registration order alone would fail the test.
const bool kLate = Platform::Startup::BeforeFirstScene(20, "late", [] { Order().push_back("late"); });
const bool kEarly = Platform::Startup::BeforeFirstScene(10, "early", [] {
    Order().push_back("early");
    auto* host = Platform::SceneObject::Create("EarlyHost");
    Platform::Runtime::Get().KeepAcrossScenes(host);
});
const bool kEarlyToo = Platform::Startup::BeforeFirstScene(10, "early too", [] { Order().push_back("early too"); });
}  // namespace

TEST(Startup, RunsInDeclaredOrderOncePerRunAndItsObjectsSurviveTheFirstScene) {
    Order().clear();
    Platform::Startup::RunBeforeFirstScene();
    Platform::Startup::RunBeforeFirstScene();
    EXPECT_EQ(Order(), (std::vector<std::string>{"early", "early too", "late"}));

    auto& rt = Testing::RT();
    Platform::Scene* boot = rt.ActiveScene();
    Platform::Scene* first = rt.CreateScene("First");
    rt.SetActiveScene(first);
    rt.UnloadScene(boot);
    EXPECT_NE(rt.FindObjectByName("EarlyHost"), nullptr);
}
