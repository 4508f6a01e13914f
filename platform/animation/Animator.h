#pragma once
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/Component.h"
#include "platform/animation/ClipPose.h"
#include "platform/animation/StateMachine.h"
#include "platform/reflection/Registry.h"

namespace Platform {

enum class AnimatorUpdateMode { Normal, UnscaledTime };

// A parameter as the machine declares it.
struct AnimatorParameter {
    std::string name;
    int nameHash = 0;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

// Plays a state machine on its object and the objects below it. Each motion pass, per layer: the
// states' times advance; a running transition that has lasted its duration ends (the source's
// behaviours are told of the exit); then at most one transition starts (any-state ones first,
// then the current state's, in order), consuming its triggers and telling the destination's
// behaviours of the entry; a zero duration ends it at once. The events both states pass are
// delivered and their curves blend by the transition's weight. Without a valid machine it does
// nothing. Reactivated, it starts again from the machine's defaults unless keepStateOnDisable.
class Animator : public Component {
    PLATFORM_REFLECT(Animator, Component,
        f.Field("controller", &Animator::controller_);
        f.Field("speed", &Animator::speed_);
        f.Field("updateMode", &Animator::updateMode_);
        f.Field("keepStateOnDisable", &Animator::keepStateOnDisable_));

    // One fixed 32-bit hash of the UTF-8 name (FNV-1a), for parameters and states alike.
    static int StringToHash(const std::string& name);

    StateMachine* Controller() const { return controller_.Get(); }
    void SetController(StateMachine* machine);
    float Speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }
    AnimatorUpdateMode UpdateMode() const { return updateMode_; }
    void SetUpdateMode(AnimatorUpdateMode mode) { updateMode_ = mode; }
    bool KeepStateOnDisable() const { return keepStateOnDisable_; }
    void SetKeepStateOnDisable(bool keep) { keepStateOnDisable_ = keep; }

    // Parameters: an unknown name or hash, or one of another type, warns once per name and
    // changes nothing (reads give 0 or false).
    void SetFloat(int hash, float value);
    void SetFloat(const std::string& name, float value) { SetFloat(StringToHash(name), value); }
    float GetFloat(int hash) const;
    float GetFloat(const std::string& name) const { return GetFloat(StringToHash(name)); }
    void SetInteger(int hash, int value);
    void SetInteger(const std::string& name, int value) { SetInteger(StringToHash(name), value); }
    int GetInteger(int hash) const;
    int GetInteger(const std::string& name) const { return GetInteger(StringToHash(name)); }
    void SetBool(int hash, bool value);
    void SetBool(const std::string& name, bool value) { SetBool(StringToHash(name), value); }
    bool GetBool(int hash) const;
    bool GetBool(const std::string& name) const { return GetBool(StringToHash(name)); }
    void SetTrigger(int hash);
    void SetTrigger(const std::string& name) { SetTrigger(StringToHash(name)); }
    void ResetTrigger(int hash);
    void ResetTrigger(const std::string& name) { ResetTrigger(StringToHash(name)); }
    std::vector<AnimatorParameter> Parameters() const;
    int ParameterCount() const { return static_cast<int>(values_.size()); }

    int LayerCount() const { return static_cast<int>(layers_.size()); }
    // As of the last evaluation.
    bool IsInTransition(int layer) const;
    AnimatorStateInfo GetCurrentStateInfo(int layer) const;
    // The transition's destination; all zero outside a transition.
    AnimatorStateInfo GetNextStateInfo(int layer) const;
    // Starts the state over at `normalizedTime`, ending any transition; an unknown hash warns
    // once and changes nothing.
    void Play(int stateHash, int layer = 0, float normalizedTime = 0);
    void Play(const std::string& stateName, int layer = 0, float normalizedTime = 0) {
        Play(StringToHash(stateName), layer, normalizedTime);
    }

    // One motion pass; the runtime calls it.
    void Evaluate(float deltaTime, float unscaledDeltaTime);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct ParamValue {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct Layer {
        int state = -1;
        double time = 0;  // seconds into the state, speeds applied
        bool entered = false;
        bool fresh = true, nextFresh = false;  // not yet evaluated: events at the start count
        bool inTransition = false;
        int next = -1;
        double nextTime = 0;
        double elapsed = 0, duration = 0;
        bool reported = false;  // in a transition as of the last evaluation
        unsigned changes = 0;   // grows when Play moves the layer
        // Bindings per pair of clips met, made once: a steady animator allocates nothing.
        struct Bound {
            const AnimationClip* a;
            const AnimationClip* b;
            std::vector<ClipPose::Binding> bindings;
        };
        std::vector<Bound> poses;
        int pose = -1;
        std::vector<std::vector<std::unique_ptr<StateBehaviour>>> behaviours;  // per state
    };

    void Build();
    void ResetToDefaults();
    bool Ready() const { return machine_ != nullptr; }
    int ParameterIndex(int hash, AnimatorParameterType type, const char* what) const;
    void Warn(const std::string& key, const std::string& message) const;
    const AnimatorStateDef& StateDef(int layer, int state) const;
    float StateLength(int layer, int state) const;
    AnimatorStateInfo Info(int layer, int state, double time) const;
    bool Holds(const AnimatorTransitionDef& t) const;
    bool ExitReached(const AnimatorTransitionDef& t, int layer, double from, double to, bool first) const;
    void Tell(int layer, int state, double time, int what);
    void StartTransition(int layer, const AnimatorTransitionDef& t);
    void EndTransition(int layer);
    void Deliver(int layer, int state, double from, double to, bool first);
    void Pose(int layer);

    Ref<StateMachine> controller_;
    float speed_ = 1;
    AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
    bool keepStateOnDisable_ = false;

    StateMachine* machine_ = nullptr;  // the controller once checked and built
    std::vector<int> hashes_;
    std::vector<ParamValue> values_;
    std::vector<Layer> layers_;
    bool registered_ = false;
    bool wasDisabled_ = false;
    mutable std::unordered_set<std::string> warned_;
    std::unordered_set<std::string> reported_;
};

}  // namespace Platform
