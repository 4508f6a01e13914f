/*
 * Describes state machines to the registry and makes them ready to run. Validate walks parameters,
 * layers, states and transitions, stops at the first fault and, on the way, turns the names in
 * transitions and conditions into indices through FindState and FindParameter. The machine counts
 * as valid only after a full pass, and the indices match the lists as they were in that pass, so a
 * change to parameters, states or transitions calls for another one. Check wraps Validate for
 * machines built in code and logs the fault.
 */
#include "platform/animation/StateMachine.h"

#include "platform/Log.h"
#include "platform/animation/Animator.h"

namespace Platform {

PLATFORM_REGISTER_ENUM(Platform::AnimatorParameterType, Float, Int, Bool, Trigger);
PLATFORM_REGISTER_ENUM(Platform::AnimatorConditionMode, If, IfNot, Greater, Less, Equals, NotEqual);
// It has no fields of its own to register; the cast only marks `f` as used.
PLATFORM_REGISTER(Platform::StateBehaviour, Platform::DataAsset, (void)f);
PLATFORM_REGISTER(Platform::AnimatorParameterDef, void,
    f.Field("name", &Self::name);
    f.Field("type", &Self::type);
    f.Field("defaultFloat", &Self::defaultFloat);
    f.Field("defaultInt", &Self::defaultInt);
    f.Field("defaultBool", &Self::defaultBool));
// parameterIndex is not registered, since Validate derives it from the name.
PLATFORM_REGISTER(Platform::AnimatorConditionDef, void,
    f.Field("mode", &Self::mode);
    f.Field("parameter", &Self::parameter);
    f.Field("threshold", &Self::threshold));
// destinationIndex is left out for the same reason: a file gives the destination by name.
PLATFORM_REGISTER(Platform::AnimatorTransitionDef, void,
    f.Field("destination", &Self::destination);
    f.Field("conditions", &Self::conditions);
    f.Field("hasExitTime", &Self::hasExitTime);
    f.Field("exitTime", &Self::exitTime);
    f.Field("duration", &Self::duration);
    f.Field("fixedDuration", &Self::fixedDuration);
    f.Field("offset", &Self::offset);
    f.Field("canTransitionToSelf", &Self::canTransitionToSelf));
PLATFORM_REGISTER(Platform::AnimatorStateDef, void,
    f.Field("name", &Self::name);
    f.Field("clip", &Self::clip);
    f.Field("speed", &Self::speed);
    f.Field("behaviours", &Self::behaviours);
    f.Field("transitions", &Self::transitions));
PLATFORM_REGISTER(Platform::AnimatorLayerDef, void,
    f.Field("name", &Self::name);
    f.Field("defaultState", &Self::defaultState);
    f.Field("states", &Self::states);
    f.Field("anyStateTransitions", &Self::anyStateTransitions));

// Compares hashes, not text, so the name is hashed on each call and two names with one hash would
// count as equal.
bool AnimatorStateInfo::IsName(const std::string& name) const { return Animator::StringToHash(name) == nameHash; }

void StateBehaviour::OnStateEnter(Animator&, const AnimatorStateInfo&, int) {}
void StateBehaviour::OnStateUpdate(Animator&, const AnimatorStateInfo&, int) {}
void StateBehaviour::OnStateExit(Animator&, const AnimatorStateInfo&, int) {}

// The match is exact and the first of equal names wins; -1 when there is none.
int StateMachine::FindParameter(const std::string& name) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// A layer out of range gives -1, just like an unknown name, so callers have one value to test.
int StateMachine::FindState(int layer, const std::string& name) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
    const auto& states = layers[static_cast<std::size_t>(layer)].states;
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// With no name set, state 0 is the default, or -1 in a layer without states. A name that is set
// but unknown gives -1 and does not fall back to the first state.
int StateMachine::DefaultState(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
    const AnimatorLayerDef& l = layers[static_cast<std::size_t>(layer)];
    if (l.defaultState.empty()) return l.states.empty() ? -1 : 0;
    return FindState(layer, l.defaultState);
}

namespace {
std::string At(const std::string& path) { return "field \"" + path + "\": "; }

// Resolves one transition in place. The destination is looked up in the transition's own layer, so
// a state of another layer is unknown here. `path` grows into messages such as
// "layers[0].states[2].transitions[1].conditions[0].parameter".
bool CheckTransition(const StateMachine& m, int layer, AnimatorTransitionDef& t, const std::string& path,
                     std::string& error) {
    t.destinationIndex = m.FindState(layer, t.destination);
    if (t.destinationIndex < 0) {
        error = At(path + ".destination") + "unknown state \"" + t.destination + "\"";
        return false;
    }
    // Such a transition would have nothing to wait for. Any-state transitions come through here
    // too and obey the same rule.
    if (t.conditions.empty() && !t.hasExitTime) {
        error = At(path) + "a transition needs a condition or an exit time";
        return false;
    }
    for (std::size_t c = 0; c < t.conditions.size(); ++c) {
        AnimatorConditionDef& cond = t.conditions[c];
        const std::string here = path + ".conditions[" + std::to_string(c) + "]";
        const int p = m.FindParameter(cond.parameter);
        // Stored before the test, so a failed lookup leaves -1 and not the index of an earlier
        // pass.
        cond.parameterIndex = p;
        if (p < 0) {
            error = At(here + ".parameter") + "unknown parameter \"" + cond.parameter + "\"";
            return false;
        }
        const AnimatorParameterType type = m.parameters[static_cast<std::size_t>(p)].type;
        using M = AnimatorConditionMode;
        using T = AnimatorParameterType;
        // Starts false, so a mode outside the listed ones is refused. Greater on a Bool fails, and
        // so does Equals on a Float, which takes only Greater and Less.
        bool fits = false;
        switch (cond.mode) {
            case M::If:
            case M::IfNot: fits = type == T::Bool || type == T::Trigger; break;
            case M::Greater:
            case M::Less: fits = type == T::Float || type == T::Int; break;
            case M::Equals:
            case M::NotEqual: fits = type == T::Int; break;
        }
        if (!fits) {
            error = At(here + ".mode") + "does not apply to the parameter \"" + cond.parameter + "\"";
            return false;
        }
    }
    return true;
}
}  // namespace

bool StateMachine::Validate(std::string& error) {
    // Cleared first, so a machine that was valid and then changed does not stay valid when a check
    // below returns early.
    valid_ = false;
    for (std::size_t p = 0; p < parameters.size(); ++p) {
        // An empty name would be matched by a condition that leaves its own parameter empty.
        if (parameters[p].name.empty()) {
            error = At("parameters[" + std::to_string(p) + "].name") + "a parameter has a name";
            return false;
        }
    }
    for (std::size_t l = 0; l < layers.size(); ++l) {
        AnimatorLayerDef& layer = layers[l];
        const std::string lp = "layers[" + std::to_string(l) + "]";
        const int li = static_cast<int>(l);
        if (layer.states.empty()) {
            error = At(lp + ".states") + "a layer has at least one state";
            return false;
        }
        // An empty default is allowed, as DefaultState then takes state 0; the check above has
        // made sure there is one.
        if (!layer.defaultState.empty() && FindState(li, layer.defaultState) < 0) {
            error = At(lp + ".defaultState") + "unknown state \"" + layer.defaultState + "\"";
            return false;
        }
        for (std::size_t s = 0; s < layer.states.size(); ++s) {
            AnimatorStateDef& state = layer.states[s];
            const std::string sp = lp + ".states[" + std::to_string(s) + "]";
            for (std::size_t b = 0; b < state.behaviours.size(); ++b) {
                // An empty reference is refused here, so in a valid machine each listed behaviour
                // was set when checked.
                if (!state.behaviours[b]) {
                    error = At(sp + ".behaviours[" + std::to_string(b) + "]") + "no behaviour";
                    return false;
                }
            }
            for (std::size_t t = 0; t < state.transitions.size(); ++t)
                if (!CheckTransition(*this, li, state.transitions[t], sp + ".transitions[" + std::to_string(t) + "]",
                                     error))
                    return false;
        }
        for (std::size_t t = 0; t < layer.anyStateTransitions.size(); ++t)
            if (!CheckTransition(*this, li, layer.anyStateTransitions[t],
                                 lp + ".anyStateTransitions[" + std::to_string(t) + "]", error))
                return false;
    }
    // Reached only when each check has passed. A machine without layers gets here as well.
    valid_ = true;
    return true;
}

// Fills the indices as well as checking, so a machine made in code needs this call, or Validate,
// before its transitions can be followed by index.
bool StateMachine::Check() {
    std::string error;
    if (Validate(error)) return true;
    Log::Error("[StateMachine] " + Name() + ": " + error, this);
    return false;
}

}  // namespace Platform
