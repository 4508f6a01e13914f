#include "core/seams/JobCounter.h"

#include <utility>

namespace VeltoEngine {

JobCounter::JobCounter(Callback onBegin, Callback onEnd) : _onBegin(std::move(onBegin)), _onEnd(std::move(onEnd)) {}

JobCounter::JobCounter(Callback onEnd) : _onEnd(std::move(onEnd)) {}

void JobCounter::Run(const Callback& cb) {
    // A callback bound to a destroyed object is dropped rather than called.
    if (cb && cb.IsTargetAlive()) cb();
}

void JobCounter::BeginJob(Callback onEnd) {
    // A begin callback that begins a job here would otherwise run itself again and again.
    if (_count == 0 && !inBegin_) {
        _onNextEnd.clear();
        if (_onBegin) {
            struct Flag {
                bool& f;
                explicit Flag(bool& flag) : f(flag) { f = true; }
                ~Flag() { f = false; }
            } flag(inBegin_);
            Run(_onBegin);
        }
    }
    if (onEnd) _onNextEnd.push_back(std::move(onEnd));
    ++_count;
}

void JobCounter::EndJob() {
    if (_count <= 0) return;
    if (--_count != 0) return;
    if (!_onNextEnd.empty()) {
        std::vector<Callback> taken;
        taken.swap(_onNextEnd);
        for (const Callback& cb : taken) Run(cb);
    }
    Run(_onEnd);
}

}  // namespace VeltoEngine
