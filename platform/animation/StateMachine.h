#pragma once
#include <string>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/assets/DataAsset.h"
#include "platform/reflection/Registry.h"

namespace Platform {

class Animator;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

// What an animator tells of a state.
struct AnimatorStateInfo {
    int nameHash = 0;
    // Seconds played over the state's length; past 1 on a looping clip.
    float normalizedTime = 0;
    float length = 1;  // seconds; a state without a clip lasts 1 s
    float speed = 1;
    bool IsName(const std::string& name) const;
};

// Told when its state is entered, evaluated and left. Listed on a state as a data asset of the
// behaviour's registered type with its field values; each animator plays its own copy. The
// bases do nothing.
class StateBehaviour : public DataAsset {
public:
    virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer);
    virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& state, int layer);
    virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layer);
};

struct AnimatorParameterDef {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimatorConditionDef {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0;
    int parameterIndex = -1;  // found when the machine is checked
};

struct AnimatorTransitionDef {
    std::string destination;
    std::vector<AnimatorConditionDef> conditions;
    bool hasExitTime = false;
    float exitTime = 1;  // in the source's normalized time
    // Seconds, or with `fixedDuration` off a share of the source's length.
    float duration = 0.25f;
    bool fixedDuration = true;
    float offset = 0;  // where the destination starts, in its normalized time
    // Any-state transitions only: whether one may restart the state it leads to.
    bool canTransitionToSelf = false;
    int destinationIndex = -1;  // found when the machine is checked
};

struct AnimatorStateDef {
    std::string name;
    Ref<AnimationClip> clip;
    float speed = 1;
    std::vector<Ref<StateBehaviour>> behaviours;
    std::vector<AnimatorTransitionDef> transitions;
};

struct AnimatorLayerDef {
    std::string name;
    std::string defaultState;  // the first state when empty
    std::vector<AnimatorStateDef> states;
    std::vector<AnimatorTransitionDef> anyStateTransitions;
};

// An animator's states, transitions and parameters (Resources/<name>.asset.json). A file naming
// an unknown state or parameter, a condition that does not fit its parameter's type, or a
// transition with neither condition nor exit time is refused, naming the field.
class StateMachine : public DataAsset {
    PLATFORM_REFLECT(StateMachine, DataAsset,
        f.Field("parameters", &StateMachine::parameters);
        f.Field("layers", &StateMachine::layers));

    bool Validate(std::string& error) override;
    // Checks a machine made in code; false with the fault logged.
    bool Check();
    bool IsValid() const { return valid_; }

    int FindParameter(const std::string& name) const;
    int FindState(int layer, const std::string& name) const;
    int DefaultState(int layer) const;

    std::vector<AnimatorParameterDef> parameters;
    std::vector<AnimatorLayerDef> layers;

private:
    bool valid_ = false;
};

}  // namespace Platform
