// Every test starts as a new run of the program: process-wide state is reset and a fresh
// headless runtime with a manual clock is made current before the test, and torn down after.
#include <gtest/gtest.h>

#include <memory>

#include "platform/Log.h"
#include "platform/Reset.h"
#include "support/TestRuntime.h"

namespace {
class FreshRunListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        Platform::ResetRegistry::ResetAll();
        Platform::Log::SetEcho(false);
        Testing::StartTestRuntime();
    }
    void OnTestEnd(const testing::TestInfo&) override {
        Testing::StopTestRuntime();
        Platform::ResetRegistry::ResetAll();
    }
};
}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshRunListener);
    return RUN_ALL_TESTS();
}
