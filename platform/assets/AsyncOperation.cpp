/*
 * Keeps the outcome of one operation and passes it to its completion callbacks.
 */
#include "platform/assets/AsyncOperation.h"

#include <algorithm>

namespace Platform {

void AsyncOperation::OnCompleted(Callback<void(AsyncOperation&)> callback) {
    if (!callback) return;
    if (done_) {
        callback(*this);
        return;
    }
    completed_.Add(std::move(callback));
}

void AsyncOperation::SetProgress(float progress) {
    if (!done_) progress_ = std::clamp(progress, 0.0f, 1.0f);
}

// Only the first call counts. The result is stored before the callbacks run, so they can read it;
// failure leaves the progress where it was.
void AsyncOperation::Finish(bool succeeded, std::string error, Scene* scene) {
    if (done_) return;
    done_ = true;
    succeeded_ = succeeded;
    error_ = std::move(error);
    scene_ = scene;
    if (succeeded) progress_ = 1.0f;
    completed_.RaiseAndClear(*this);
}

}  // namespace Platform
