#pragma once
#include <string>

#include "platform/Event.h"

namespace Platform {

class Scene;

// A piece of work spread over frames: progress from 0 to 1, done, and whether it succeeded.
// A scene load waits at 0.9 while activation is not allowed, and its scene goes live at a
// frame boundary once it is. Routines wait for one with `co_await WaitFor(op)`.
class AsyncOperation {
public:
    float Progress() const { return progress_; }
    bool IsDone() const { return done_; }
    bool Succeeded() const { return done_ && succeeded_; }
    const std::string& Error() const { return error_; }

    bool AllowSceneActivation() const { return allowActivation_; }
    void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }

    // The scene a successful load made live.
    Scene* LoadedScene() const { return scene_; }

    // Raised once, when the operation is done (at once for an operation that is already done).
    void OnCompleted(Callback<void(AsyncOperation&)> callback);

    // For the code that runs the operation.
    void SetProgress(float progress);
    void Finish(bool succeeded, std::string error = {}, Scene* scene = nullptr);

private:
    float progress_ = 0.0f;
    bool done_ = false;
    bool succeeded_ = false;
    bool allowActivation_ = true;
    std::string error_;
    Scene* scene_ = nullptr;
    Event<AsyncOperation&> completed_;
};

}  // namespace Platform
