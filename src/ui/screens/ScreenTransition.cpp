/*
 * Moves a flow from one screen to the next in two stages: OUT lets the old screen and its layers
 * leave, then IN shows the new ones, and the completion callback runs last. Layers carried by both
 * screens stay up throughout. Each stage waits on a job counter, and a generation number makes
 * callbacks from an abandoned run harmless. A redirect is accepted only during OUT and a cancel
 * only during IN.
 */
#include "ui/screens/ScreenTransition.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/Log.h"
#include "ui/screens/ScreenBase.h"
#include "ui/screens/ScreenFlow.h"

using Platform::Log;

const char* ScreenTransition::StageName(EStage stage) {
    switch (stage) {
        case EStage::NULL_: return "NULL";
        case EStage::OUT: return "OUT";
        case EStage::IN: return "IN";
    }
    return "NULL";
}

ScreenTransition::ScreenTransition() = default;

ScreenBase* ScreenTransition::_pCurrentScreen() const {
    if (_currStage == EStage::OUT) return _screenOut.Get();
    if (_currStage == EStage::IN) return _screenIn.Get();
    return nullptr;
}

// The step runs only if the generation is still the one it was made in. A callback made at
// generation 5 does nothing once Reset or a cancel has moved the number to 6.
ScreenTransition::Callback ScreenTransition::Guarded(void (ScreenTransition::*step)()) {
    const unsigned generation = _generation;
    return Callback([this, generation, step] {
        if (generation == _generation) (this->*step)();
    });
}

void ScreenTransition::Reset() {
    ++_generation;
    _screenFlow = nullptr;
    _screenOut.Reset();
    _screenIn.Reset();
    _keepLayers.clear();
    _onComplete = nullptr;
    _currJobs.reset();
    _currStage = EStage::NULL_;
}

void ScreenTransition::Init(ScreenBase* screenOut, ScreenBase* screenIn, Callback onComplete) {
    Reset();
    if (!Platform::IsAlive(screenOut)) {
        Log::Error(std::string(LOG_TAG) + "Null screenOut");
        return;
    }
    // The incoming screens will be shown on the flow the leaving screen belongs to.
    _screenFlow = screenOut->_pScreenFlow();
    _screenOut.Reset(screenOut);
    _screenIn.Reset(screenIn);
    // Needs both screens set, and must come before the OUT stage, which skips the layers found
    // here.
    FindPersistantLayers();
    _onComplete = std::move(onComplete);
    BeginStageOut();
}

// With no screen to leave, the OUT stage is skipped. Reset has emptied the kept layers, so none of
// the new screen's layers is passed over.
void ScreenTransition::Init(ScreenFlow* screenFlow, ScreenBase* screenIn, Callback onComplete) {
    Reset();
    _screenFlow = screenFlow;
    _screenIn.Reset(screenIn);
    _onComplete = std::move(onComplete);
    BeginStageIn();
}

bool ScreenTransition::IsKept(const ScreenBase* layer) const {
    for (const auto& k : _keepLayers)
        if (k.Get() == layer) return true;
    return false;
}

// If the old screen carries layers A and B and the new one B and C, B is kept: OUT sends away the
// old screen and A, and IN shows the new screen and C.
void ScreenTransition::FindPersistantLayers() {
    _keepLayers.clear();
    ScreenBase* out = _screenOut.Get();
    ScreenBase* in = _screenIn.Get();
    if (!out || !in || !out->_pLayers() || !in->_pLayers()) return;
    const auto& inLayers = *in->_pLayers();
    for (const auto& layer : *out->_pLayers()) {
        ScreenBase* l = layer.Get();
        if (!l) continue;
        const bool shared = std::any_of(inLayers.begin(), inLayers.end(), [l](const auto& x) { return x.Get() == l; });
        if (shared) _keepLayers.emplace_back(l);
    }
}

// OUT.

void ScreenTransition::BeginStageOut() {
    _currStage = EStage::OUT;
    ScreenBase* out = _screenOut.Get();
    if (!out) {
        _currStage = EStage::NULL_;
        _currJobs.reset();
        BeginStageIn();
        return;
    }
    auto counter = std::make_shared<VeltoEngine::JobCounter>(Guarded(&ScreenTransition::EndStageOut));
    _currJobs = counter;
    // This job holds the stage open until each screen has been told to leave. Without it, a screen
    // that begins and ends its own blocking job at once could end the stage while others are still
    // waiting for their exit call.
    counter->BeginJob();
    const unsigned generation = _generation;
    std::vector<ScreenBase*> leaving{out};
    if (const auto* layers = out->_pLayers()) {
        for (const auto& layer : *layers)
            if (ScreenBase* l = layer.Get(); l && !IsKept(l)) leaving.push_back(l);
    }
    for (ScreenBase* screen : leaving) {
        // A hook of an exiting screen may have started something else on this transition.
        if (generation != _generation) break;
        if (Platform::IsAlive(screen)) screen->ExitScreen(true, false);
    }
    // Goes through the local pointer, because an exit hook may have replaced or dropped _currJobs.
    // If no screen blocks, this ends the stage right here.
    counter->EndJob();
}

void ScreenTransition::EndStageOut() {
    _currStage = EStage::NULL_;
    _currJobs.reset();
    BeginStageIn();
}

// A leaving screen's way to delay the next one: OUT lasts until each job begun here is matched by
// EndBlockNextScreenJob.
void ScreenTransition::BeginBlockNextScreenJob() {
    if (_currStage != EStage::OUT || !_currJobs) {
        Log::Error(std::string(LOG_TAG) + "Unexpected stage: " + StageName(_currStage));
        return;
    }
    _currJobs->BeginJob();
}

void ScreenTransition::EndBlockNextScreenJob() {
    if (_currStage != EStage::OUT || !_currJobs) {
        Log::Error(std::string(LOG_TAG) + "Unexpected stage: " + StageName(_currStage));
        return;
    }
    // The counter may end the stage and the transition may start again meanwhile.
    std::shared_ptr<VeltoEngine::JobCounter> jobs = _currJobs;
    jobs->EndJob();
}

// IN.

void ScreenTransition::BeginStageIn() {
    _currStage = EStage::IN;
    ScreenBase* in = _screenIn.Get();
    // A transition to no screen ends here, still running the completion callback.
    if (!in) {
        EndStageIn();
        return;
    }
    const unsigned generation = _generation;
    ScreenFlow* flow = _screenFlow;
    auto counter = in->ForEachLayerAsync(
        true,
        [flow](ScreenBase* screen, Callback done) {
            // A refused show never calls back; its job ends here so the stage cannot hang.
            if (!screen->ShowScreen(flow, true, done)) done();
        },
        Guarded(&ScreenTransition::EndStageIn), [this](ScreenBase* layer) { return !IsKept(layer); });
    // The shows may all finish within the call above, or a hook may start another transition.
    // Storing the counter then would leave an old one on an idle or newer run.
    if (counter && generation == _generation && _currStage == EStage::IN) _currJobs = std::move(counter);
}

void ScreenTransition::EndStageIn() {
    _currJobs.reset();
    _currStage = EStage::NULL_;
    // The callback is moved out and the stage cleared first, since it may start a new transition
    // on this object, which sets its own callback.
    Callback onComplete = std::move(_onComplete);
    _onComplete = nullptr;
    if (onComplete && onComplete.IsTargetAlive()) onComplete();
}

// Redirects and cancels.

void ScreenTransition::Modify(ScreenBase* screenIn, Callback onComplete) {
    if (_currStage != EStage::OUT) {
        Log::Error(std::string(LOG_TAG) + "Can only modify transition in OUT stage!");
        return;
    }
    ModifyScreenIn(screenIn);
    _onComplete = std::move(onComplete);
}

// Changes only the target; the callback already set still runs at the end.
void ScreenTransition::Modify(ScreenBase* screenIn) {
    if (_currStage != EStage::OUT) {
        Log::Error(std::string(LOG_TAG) + "Can only modify transition in OUT stage!");
        return;
    }
    ModifyScreenIn(screenIn);
}

void ScreenTransition::Modify(Callback onComplete) { ModifyOnComplete(std::move(onComplete)); }

void ScreenTransition::ModifyOnComplete(Callback onComplete) { _onComplete = std::move(onComplete); }

void ScreenTransition::ModifyScreenIn(ScreenBase* screenIn) {
    _screenIn.Reset(screenIn);
    // Copied because the next call rebuilds the list. Say the old screen has layers A and B and
    // the first target only A: B is already leaving. A redirect to a screen with only B finds B
    // shared but drops it, as it was not kept before; A leaves now, and IN shows B again.
    const std::vector<Platform::Ref<ScreenBase>> oldKeep = _keepLayers;
    FindPersistantLayers();
    // Only layers still showing can be kept: one the OUT stage already sent out shows again in
    // the IN stage when the new screen carries it.
    std::erase_if(_keepLayers, [&](const Platform::Ref<ScreenBase>& k) {
        return std::none_of(oldKeep.begin(), oldKeep.end(), [&](const auto& o) { return o.Get() == k.Get(); });
    });
    for (const auto& old : oldKeep) {
        ScreenBase* layer = old.Get();
        if (layer && !IsKept(layer)) layer->ExitScreen(true, false);
    }
}

void ScreenTransition::Cancel() {
    if (_currStage != EStage::IN) {
        Log::Error(std::string(LOG_TAG) + "Can only cancel transition in IN stage!");
        return;
    }
    CancelStageIn();
}

void ScreenTransition::CancelStageIn() {
    // Stale shows must not end this transition's next stage.
    ++_generation;
    if (ScreenBase* in = _screenIn.Get()) {
        std::vector<ScreenBase*> shown{in};
        if (const auto* layers = in->_pLayers()) {
            // Kept layers were not shown by this stage, so cancelling it does not touch them; the
            // flow decides what becomes of them.
            for (const auto& layer : *layers)
                if (ScreenBase* l = layer.Get(); l && !IsKept(l)) shown.push_back(l);
        }
        for (ScreenBase* screen : shown)
            if (Platform::IsAlive(screen)) screen->CancelShowScreen();
    }
    // The callback of a cancelled transition is dropped without being run.
    _onComplete = nullptr;
    _currJobs.reset();
    _currStage = EStage::NULL_;
}
