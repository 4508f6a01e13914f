#pragma once
#include <vector>

#include "platform/Callback.h"

namespace VeltoEngine {

// Counts outstanding pieces of asynchronous work: a begin callback when the count leaves 0,
// one-shot and permanent end callbacks when it returns to 0.
class JobCounter {
public:
    using Callback = Platform::Callback<void()>;

    JobCounter(Callback onBegin, Callback onEnd);
    explicit JobCounter(Callback onEnd = nullptr);

    bool _pHasJobs() const { return _count > 0; }

    // `onEnd`, when given, runs once at the next return to 0.
    void BeginJob(Callback onEnd = nullptr);
    void EndJob();

private:
    static void Run(const Callback& cb);

    int _count = 0;
    Callback _onBegin;
    Callback _onEnd;
    std::vector<Callback> _onNextEnd;
    bool inBegin_ = false;
};

}  // namespace VeltoEngine
