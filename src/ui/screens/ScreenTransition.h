#pragma once
#include <memory>
#include <vector>

#include "core/seams/JobCounter.h"
#include "platform/Callback.h"
#include "platform/Object.h"
#include "ui/screens/IScreenTransitionManager.h"

class ScreenBase;
class ScreenFlow;

// One change of screens in a flow. The OUT stage exits the screen being left and those of its
// layers the next screen does not share, and ends when each has reached its soft exit; the IN
// stage then shows the next screen and its layers that were not kept, and ends when every show
// has completed. Shared layers stay showing throughout.
class ScreenTransition : public IScreenTransitionManager {
public:
    static constexpr const char* LOG_TAG = "[ScreenTransition] ";
    using Callback = Platform::Callback<void()>;

    enum class EStage { NULL_ = 0, OUT = 1, IN = 2 };
    static const char* StageName(EStage stage);

    ScreenTransition();
    ScreenTransition(const ScreenTransition&) = delete;
    ScreenTransition& operator=(const ScreenTransition&) = delete;

    EStage _pCurrentStage() const { return _currStage; }
    ScreenBase* _pScreenOut() const { return _screenOut.Get(); }
    ScreenBase* _pScreenIn() const { return _screenIn.Get(); }
    // The out-screen during OUT, the in-screen during IN, otherwise none.
    ScreenBase* _pCurrentScreen() const;
    const std::vector<Platform::Ref<ScreenBase>>& _pKeepLayers() const { return _keepLayers; }

    void Reset();
    // A two-stage transition, in the out-screen's flow.
    void Init(ScreenBase* screenOut, ScreenBase* screenIn, Callback onComplete);
    // An IN-only transition in the given flow.
    void Init(ScreenFlow* screenFlow, ScreenBase* screenIn, Callback onComplete);
    // Redirects the OUT stage to another in-screen.
    void Modify(ScreenBase* screenIn, Callback onComplete);
    void Modify(ScreenBase* screenIn);
    void Modify(Callback onComplete);
    void ModifyOnComplete(Callback onComplete);
    // Cancels the shows of the IN stage.
    void Cancel();

    void BeginExitScreenJob() override {}
    void EndExitScreenJob() override {}
    void BeginBlockNextScreenJob() override;
    void EndBlockNextScreenJob() override;

    void BeginStageOut();
    void EndStageOut();
    void BeginStageIn();
    void EndStageIn();
    void CancelStageIn();
    void ModifyScreenIn(ScreenBase* screenIn);
    void FindPersistantLayers();

private:
    bool IsKept(const ScreenBase* layer) const;
    // Counter callbacks of an earlier transition must not end this one.
    Callback Guarded(void (ScreenTransition::*step)());

    ScreenFlow* _screenFlow = nullptr;
    Platform::Ref<ScreenBase> _screenOut;
    Platform::Ref<ScreenBase> _screenIn;
    std::vector<Platform::Ref<ScreenBase>> _keepLayers;
    Callback _onComplete;
    EStage _currStage = EStage::NULL_;
    std::shared_ptr<VeltoEngine::JobCounter> _currJobs;
    // Grows with every start and reset.
    unsigned _generation = 0;
};
