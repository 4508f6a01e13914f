#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Reset.h"
#include "platform/Runtime.h"
#include "platform/Startup.h"
#include "platform/io/Paths.h"
#include "platform/text/DateTime.h"

namespace Testing {

// Runs of the program on the test's data folder with a pinned device clock. Steps are a
// quarter second, so counted seconds add up exactly.
class LifecycleTest : public testing::Test {
protected:
    static constexpr double kStep = 0.25;

    LifecycleTest() { PinClock(); }
    ~LifecycleTest() override {
        // Newest first: each runtime hands "current" back to the one before it.
        while (!runs_.empty()) runs_.pop_back();
    }

    Platform::Runtime& Rt() { return Platform::Runtime::Get(); }
    // The stage before the first scene, as the program runs it.
    void Start() { Platform::Startup::RunBeforeFirstScene(); }
    void Step(double seconds = kStep) { Rt().Step(seconds); }
    void Steps(int frames, double seconds = kStep) { Rt().StepFrames(frames, seconds); }
    // The device's clock moves on without frames, as while the application is away.
    void Advance(double seconds) { *utcNow_ = utcNow_->AddSeconds(seconds); }

    // A new run on the same folder, as after the process ended: whatever the last run did not
    // flush is gone, and every process-wide state starts afresh. Log captures made before it
    // stop recording.
    void NextRun() {
        const std::string dir = Platform::Paths::PersistentDataPath();
        Platform::ResetRegistry::ResetAll();
        Platform::Log::SetEcho(false);
        Platform::Paths::SetPersistentDataPath(dir);
        PinClock();
        runs_.push_back(std::make_unique<Platform::Runtime>());
    }

private:
    // Shared with the source, which outlives the fixture: the test's runtime closes after it.
    void PinClock() {
        Platform::DateTime::SetUtcNowSource([now = utcNow_] { return *now; });
    }

    std::shared_ptr<Platform::DateTime> utcNow_ =
        std::make_shared<Platform::DateTime>(2024, 3, 9, 12, 0, 0, 0, Platform::DateTimeKind::Utc);
    std::vector<std::unique_ptr<Platform::Runtime>> runs_;
};

// Index of the first log line holding `text`, or -1.
template <class Capture>
int LogIndex(const Capture& cap, const std::string& text) {
    for (std::size_t i = 0; i < cap.entries.size(); ++i)
        if (cap.entries[i].text.find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
}

template <class Capture>
int LogCount(const Capture& cap, const std::string& text) {
    int n = 0;
    for (const auto& e : cap.entries) n += e.text == text ? 1 : 0;
    return n;
}

}  // namespace Testing
