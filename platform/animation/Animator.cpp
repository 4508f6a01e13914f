/*
 * Runs a layered state machine and poses objects from the clips of its states. Build checks the
 * controller and gives each layer its own behaviour copies, ResetToDefaults puts the layers on
 * their default states, and Evaluate takes one layer after another through time, events,
 * transitions, updates and pose. Parameters set from outside are read by Holds when a transition
 * is considered. Event handlers and state behaviours may call back into the animator midway, so
 * each layer has a changes counter, stepped by Play, EndTransition and ResetToDefaults, by which
 * running code notices that its state was replaced.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/reflection/Value.h"

namespace Platform {

PLATFORM_REGISTER_ENUM(Platform::AnimatorUpdateMode, Normal, UnscaledTime);

namespace {
enum Told { kEnter, kUpdate, kExit };

// The slack is 1e-6 for marks up to 1 and grows with larger ones, so summed frame times that end
// just short still count: mark 2 is reached at 1.999999.
bool Reached(double elapsed, double mark) { return elapsed >= mark - 1e-6 * std::max(1.0, std::fabs(mark)); }

// Each animator plays its own copy of a listed behaviour, fields and all.
std::unique_ptr<StateBehaviour> CopyOf(StateBehaviour& source) {
    const TypeInfo* type = Registry::TypeOf(source);
    // On null, Build leaves the behaviour out; the listed instance itself is not played.
    if (!type) return nullptr;
    // The Object pointer owns the new instance until the cast succeeds, so one that is not a
    // StateBehaviour is destroyed on return.
    std::unique_ptr<Object> made(type->CreateObject());
    auto* copy = dynamic_cast<StateBehaviour*>(made.get());
    if (!copy) return nullptr;
    made.release();
    for (const MemberInfo* m : type->StoredMembers()) m->Set(*copy, m->Get(source));
    return std::unique_ptr<StateBehaviour>(copy);
}
}  // namespace

// Bytes are read as unsigned so that non-ASCII names hash alike whether or not char is signed. The
// cast to int means that a hash can be negative: "a" gives 0xE40C292C, which is -468965076.
int Animator::StringToHash(const std::string& name) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

// ---------------------------------------------------------------- set-up

void Animator::OnCreate() {
    Component::OnCreate();
    AnimationSystem::Current().Add(this);
    registered_ = true;
    Build();
}

void Animator::OnEnable() {
    Component::OnEnable();
    // On a first enabling wasDisabled_ is still false, so parameters set or a state played before
    // it are kept.
    if (wasDisabled_ && !keepStateOnDisable_) ResetToDefaults();
    wasDisabled_ = false;
}

void Animator::OnDisable() {
    wasDisabled_ = true;
    Component::OnDisable();
}

void Animator::OnDestroy() {
    if (registered_) AnimationSystem::Current().Remove(this);
    registered_ = false;
    Component::OnDestroy();
}

void Animator::SetController(StateMachine* machine) {
    controller_.Reset(machine);
    Build();
}

void Animator::Build() {
    // machine_ stays null if the controller is absent or fails its check. Ready is then false, and
    // with the vectors empty the layer and parameter counts are 0.
    machine_ = nullptr;
    hashes_.clear();
    values_.clear();
    layers_.clear();
    StateMachine* m = controller_.Get();
    if (!m || !(m->IsValid() || m->Check())) return;
    machine_ = m;
    // hashes_, values_ and the machine's parameters share one index, so a hit in hashes_ serves
    // for all three.
    for (const AnimatorParameterDef& p : m->parameters) hashes_.push_back(StringToHash(p.name));
    layers_.resize(m->layers.size());
    for (std::size_t l = 0; l < layers_.size(); ++l) {
        const AnimatorLayerDef& def = m->layers[l];
        layers_[l].behaviours.resize(def.states.size());
        for (std::size_t s = 0; s < def.states.size(); ++s)
            for (const Ref<StateBehaviour>& b : def.states[s].behaviours)
                if (b)
                    if (auto copy = CopyOf(*b)) layers_[l].behaviours[s].push_back(std::move(copy));
    }
    ResetToDefaults();
}

void Animator::ResetToDefaults() {
    if (!Ready()) return;
    values_.assign(machine_->parameters.size(), ParamValue());
    for (std::size_t i = 0; i < values_.size(); ++i) {
        const AnimatorParameterDef& p = machine_->parameters[i];
        values_[i] = ParamValue{p.defaultFloat, p.defaultInt, p.defaultBool};
    }
    for (std::size_t l = 0; l < layers_.size(); ++l) {
        Layer& layer = layers_[l];
        layer.state = machine_->DefaultState(static_cast<int>(l));
        layer.time = 0;
        // The state left behind is told no exit. Clearing entered makes the next Evaluate tell the
        // default state's entry, and fresh lets events at time 0 count. The bindings in poses
        // stay, as they depend on the clips and not on the state.
        layer.entered = false;
        layer.fresh = true;
        layer.inTransition = false;
        layer.next = -1;
        layer.nextTime = layer.elapsed = layer.duration = 0;
        layer.reported = false;
        layer.changes++;
    }
}

// ---------------------------------------------------------------- parameters

void Animator::Warn(const std::string& key, const std::string& message) const {
    // insert reports true only for a new key, which limits each message to one. Prefixes such as
    // "type:" and "hash:" keep one kind of warning from silencing another, and the set outlives a
    // change of controller.
    if (warned_.insert(key).second) Log::Warning("[Animator] " + GetSceneObject()->Name() + ": " + message, this);
}

int Animator::ParameterIndex(int hash, AnimatorParameterType type, const char* what) const {
    if (!Ready()) return -1;
    for (std::size_t i = 0; i < hashes_.size(); ++i) {
        if (hashes_[i] != hash) continue;
        const AnimatorParameterDef& p = machine_->parameters[i];
        // The first parameter with this hash decides: if its type differs, the search ends there
        // with a warning.
        if (p.type == type) return static_cast<int>(i);
        Warn("type:" + p.name, "parameter \"" + p.name + "\" is not a " + what);
        return -1;
    }
    Warn("hash:" + std::to_string(hash), "no parameter with hash " + std::to_string(hash));
    return -1;
}

void Animator::SetFloat(int hash, float value) {
    if (int i = ParameterIndex(hash, AnimatorParameterType::Float, "float"); i >= 0) values_[i].f = value;
}
float Animator::GetFloat(int hash) const {
    const int i = ParameterIndex(hash, AnimatorParameterType::Float, "float");
    return i >= 0 ? values_[i].f : 0.0f;
}
void Animator::SetInteger(int hash, int value) {
    if (int i = ParameterIndex(hash, AnimatorParameterType::Int, "int"); i >= 0) values_[i].i = value;
}
int Animator::GetInteger(int hash) const {
    const int i = ParameterIndex(hash, AnimatorParameterType::Int, "int");
    return i >= 0 ? values_[i].i : 0;
}
void Animator::SetBool(int hash, bool value) {
    if (int i = ParameterIndex(hash, AnimatorParameterType::Bool, "bool"); i >= 0) values_[i].b = value;
}
bool Animator::GetBool(int hash) const {
    const int i = ParameterIndex(hash, AnimatorParameterType::Bool, "bool");
    return i >= 0 && values_[i].b;
}
void Animator::SetTrigger(int hash) {
    // A trigger lives in the bool slot and stays set until StartTransition consumes it,
    // ResetTrigger clears it or the defaults are restored, so two calls before a transition count
    // as one.
    if (int i = ParameterIndex(hash, AnimatorParameterType::Trigger, "trigger"); i >= 0) values_[i].b = true;
}
void Animator::ResetTrigger(int hash) {
    if (int i = ParameterIndex(hash, AnimatorParameterType::Trigger, "trigger"); i >= 0) values_[i].b = false;
}

std::vector<AnimatorParameter> Animator::Parameters() const {
    std::vector<AnimatorParameter> out;
    if (!Ready()) return out;
    for (std::size_t i = 0; i < machine_->parameters.size(); ++i) {
        const AnimatorParameterDef& p = machine_->parameters[i];
        // These are the declared defaults, not the current values.
        out.push_back({p.name, hashes_[i], p.type, p.defaultFloat, p.defaultInt, p.defaultBool});
    }
    return out;
}

// ---------------------------------------------------------------- states

const AnimatorStateDef& Animator::StateDef(int layer, int state) const {
    return machine_->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
}

float Animator::StateLength(int layer, int state) const {
    const AnimationClip* clip = StateDef(layer, state).clip.Get();
    // The fallback of 1 keeps Info and ExitReached from dividing by zero. It also makes a state
    // without a clip count normalized time in seconds: an exit time of 0.5 comes after half a
    // second at speed 1.
    return clip && clip->length > 0 ? clip->length : 1.0f;
}

AnimatorStateInfo Animator::Info(int layer, int state, double time) const {
    AnimatorStateInfo info;
    if (!Ready() || state < 0) return info;
    const AnimatorStateDef& def = StateDef(layer, state);
    info.nameHash = StringToHash(def.name);
    info.length = StateLength(layer, state);
    // Not wrapped: 5 seconds into a 2 second clip gives 2.5.
    info.normalizedTime = static_cast<float>(time / info.length);
    info.speed = def.speed;
    return info;
}

bool Animator::IsInTransition(int layer) const {
    // reported is refreshed at the end of a layer's pass, so a behaviour asking while a transition
    // has just started still gets false, whereas GetNextStateInfo reads the live flag and already
    // gives the destination.
    return layer >= 0 && layer < LayerCount() && layers_[static_cast<std::size_t>(layer)].reported;
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    if (layer < 0 || layer >= LayerCount()) return {};
    const Layer& l = layers_[static_cast<std::size_t>(layer)];
    return Info(layer, l.state, l.time);
}

AnimatorStateInfo Animator::GetNextStateInfo(int layer) const {
    if (layer < 0 || layer >= LayerCount()) return {};
    const Layer& l = layers_[static_cast<std::size_t>(layer)];
    return l.inTransition ? Info(layer, l.next, l.nextTime) : AnimatorStateInfo{0, 0, 0, 0};
}

void Animator::Tell(int layer, int state, double time, int what) {
    Layer& l = layers_[static_cast<std::size_t>(layer)];
    if (state < 0 || state >= static_cast<int>(l.behaviours.size())) return;
    // One snapshot serves every behaviour of the state, even if an earlier one calls Play.
    const AnimatorStateInfo info = Info(layer, state, time);
    Ref<Animator> self(this);
    for (std::size_t i = 0; i < layers_[static_cast<std::size_t>(layer)].behaviours[static_cast<std::size_t>(state)].size(); ++i) {
        if (!self || !Ready()) return;
        StateBehaviour* b = layers_[static_cast<std::size_t>(layer)].behaviours[static_cast<std::size_t>(state)][i].get();
        try {
            if (what == kEnter) b->OnStateEnter(*this, info, layer);
            else if (what == kUpdate) b->OnStateUpdate(*this, info, layer);
            else b->OnStateExit(*this, info, layer);
        } catch (const std::exception& e) {
            // A behaviour that throws a std::exception does not keep the ones after it from being
            // told.
            Log::Error(std::string("[Animator] a state behaviour failed: ") + e.what(), this);
        }
    }
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
    if (!Ready()) return;
    if (layer < 0 || layer >= LayerCount()) {
        Warn("layer:" + std::to_string(layer), "no layer " + std::to_string(layer));
        return;
    }
    // The search runs to the end, so among states whose names hash alike the last one wins.
    int found = -1;
    const auto& states = machine_->layers[static_cast<std::size_t>(layer)].states;
    for (std::size_t s = 0; s < states.size(); ++s)
        if (StringToHash(states[s].name) == stateHash) found = static_cast<int>(s);
    if (found < 0) {
        Warn("state:" + std::to_string(stateHash), "no state with hash " + std::to_string(stateHash));
        return;
    }
    Layer& l = layers_[static_cast<std::size_t>(layer)];
    // A behaviour told of an exit below may call Play itself. The counter then differs from this
    // copy, and the entry is left to that later call.
    const unsigned changes = ++l.changes;
    const bool wasEntered = l.entered;
    // Copied first, because the exits are told only after the layer already stands on the new
    // state.
    const int left = l.state, leftNext = l.inTransition ? l.next : -1;
    const double leftTime = l.time, leftNextTime = l.nextTime;
    l.state = found;
    // Normalized time becomes seconds: 0.5 on a 3 second clip starts at 1.5.
    l.time = static_cast<double>(normalizedTime) * StateLength(layer, found);
    l.inTransition = false;
    l.next = -1;
    l.reported = false;
    l.entered = true;
    l.fresh = true;
    // A state whose entry was never told gets no exit, as when Play comes before the first
    // Evaluate.
    if (wasEntered) Tell(layer, left, leftTime, kExit);
    if (leftNext >= 0) Tell(layer, leftNext, leftNextTime, kExit);
    if (Ready() && l.changes == changes) Tell(layer, found, l.time, kEnter);
}

// ---------------------------------------------------------------- evaluation

bool Animator::Holds(const AnimatorTransitionDef& t) const {
    // All conditions must hold. A transition without conditions passes here, leaving the exit
    // time, if it has one, as its only gate.
    for (const AnimatorConditionDef& c : t.conditions) {
        const ParamValue& v = values_[static_cast<std::size_t>(c.parameterIndex)];
        const AnimatorParameterType type = machine_->parameters[static_cast<std::size_t>(c.parameterIndex)].type;
        const float number = type == AnimatorParameterType::Int ? static_cast<float>(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: ok = v.b; break;
            case AnimatorConditionMode::IfNot: ok = !v.b; break;
            case AnimatorConditionMode::Greater: ok = number > c.threshold; break;
            case AnimatorConditionMode::Less: ok = number < c.threshold; break;
            // The threshold is rounded to the nearest whole number, so 2.6 tests for 3.
            case AnimatorConditionMode::Equals: ok = v.i == static_cast<int>(std::lround(c.threshold)); break;
            case AnimatorConditionMode::NotEqual: ok = v.i != static_cast<int>(std::lround(c.threshold)); break;
        }
        if (!ok) return false;
    }
    return true;
}

// True if the exit mark is crossed within this pass's span, not if it merely lies behind. A
// condition that turns true after the mark has gone by therefore waits for the next loop, or
// misses it on a clip that does not loop.
bool Animator::ExitReached(const AnimatorTransitionDef& t, int layer, double from, double to, bool first) const {
    if (!t.hasExitTime) return true;
    const Layer& l = layers_[static_cast<std::size_t>(layer)];
    const double len = StateLength(layer, l.state);
    const double a = from / len, b = to / len, e = t.exitTime;
    const AnimationClip* clip = StateDef(layer, l.state).clip.Get();
    const bool loops = clip && (clip->wrapMode == WrapMode::Loop || clip->wrapMode == WrapMode::PingPong);
    // From 1 upward the exit time counts total play even on a looping clip: 2.5 fires once,
    // halfway through the third pass.
    if (!loops || e >= 1) return Reached(b, e) && (first || !Reached(a, e));
    // Below 1 on a looping clip: once in every pass.
    for (double pass = std::floor(a); pass <= std::floor(b); pass += 1) {
        // Example: a 2 second clip with exit time 0.75 moving from 3.4 to 3.6 seconds gives a =
        // 1.7 and b = 1.8. Pass 1 has its mark at 1.75, so it fires.
        const double mark = pass + e;
        // On a state's first span a mark before the start counts too: entered at 0.9, an exit time
        // of 0.75 fires at once.
        if (Reached(b, mark) && ((first && pass == std::floor(a)) || !Reached(a, mark))) return true;
    }
    return false;
}

void Animator::Deliver(int layer, int state, double from, double to, bool first) {
    const AnimationClip* clip = StateDef(layer, state).clip.Get();
    if (!clip || clip->events.empty()) return;
    // Names are gathered before the first delivery, since a handler can destroy this animator;
    // self is asked before each one.
    std::vector<const std::string*> due;
    clip->ForEachEventPassed(from, to, first, [&](const AnimationEvent& e) { due.push_back(&e.functionName); });
    Ref<Animator> self(this);
    for (const std::string* method : due) {
        if (!self) return;
        ClipPose::Deliver(GetSceneObject(), *method, reported_);
    }
}

void Animator::StartTransition(int layer, const AnimatorTransitionDef& t) {
    Layer& l = layers_[static_cast<std::size_t>(layer)];
    // Only triggers named by this transition are consumed, and before the entry is told, so one
    // that an entry behaviour sets again stays set for a later transition.
    for (const AnimatorConditionDef& c : t.conditions)
        if (machine_->parameters[static_cast<std::size_t>(c.parameterIndex)].type == AnimatorParameterType::Trigger)
            values_[static_cast<std::size_t>(c.parameterIndex)].b = false;
    l.inTransition = true;
    l.nextFresh = true;
    l.next = t.destinationIndex;
    // The offset is a fraction of the destination's length: 0.25 of a 2 second clip starts it at
    // 0.5 seconds.
    l.nextTime = static_cast<double>(t.offset) * StateLength(layer, l.next);
    l.elapsed = 0;
    // Unless fixed in seconds, the duration is a fraction of the source's length: 0.25 of a 4
    // second clip blends for 1 second.
    l.duration = t.fixedDuration ? t.duration : static_cast<double>(t.duration) * StateLength(layer, l.state);
    const unsigned changes = l.changes;
    Tell(layer, l.next, l.nextTime, kEnter);
    // If the entry behaviour called Play, the layer already stands elsewhere, and ending the
    // transition here would overwrite that.
    if (!Ready() || l.changes != changes) return;
    if (l.duration <= 0) EndTransition(layer);
}

void Animator::EndTransition(int layer) {
    Layer& l = layers_[static_cast<std::size_t>(layer)];
    const int left = l.state;
    const double leftTime = l.time;
    // The layer moves on before the exit is told, so a behaviour asking for the current state
    // during its exit gets the destination.
    l.state = l.next;
    l.time = l.nextTime;
    // After a zero duration the destination has not been evaluated yet. Carrying nextFresh over
    // lets events at its starting time count on the next pass.
    l.fresh = l.nextFresh;
    l.inTransition = false;
    l.next = -1;
    ++l.changes;
    Tell(layer, left, leftTime, kExit);
}

void Animator::Pose(int layer) {
    Layer& l = layers_[static_cast<std::size_t>(layer)];
    const AnimationClip* a = StateDef(layer, l.state).clip.Get();
    const AnimationClip* b = l.inTransition ? StateDef(layer, l.next).clip.Get() : nullptr;
    if (!a && !b) return;
    // The last entry used is tried first, then the list, and Bind runs only for a pair not met
    // before. Going from A to B takes three entries: A alone, A with B, then B alone.
    if (l.pose < 0 || l.poses[static_cast<std::size_t>(l.pose)].a != a || l.poses[static_cast<std::size_t>(l.pose)].b != b) {
        l.pose = -1;
        for (std::size_t i = 0; i < l.poses.size(); ++i)
            if (l.poses[i].a == a && l.poses[i].b == b) l.pose = static_cast<int>(i);
        if (l.pose < 0) {
            l.poses.push_back({a, b, ClipPose::Bind(GetTransform(), a, b)});
            l.pose = static_cast<int>(l.poses.size() - 1);
        }
    }
    const auto& bindings = l.poses[static_cast<std::size_t>(l.pose)].bindings;
    // With 0.3 of 1.2 seconds elapsed, the destination weighs 0.25.
    const float weight = l.inTransition && l.duration > 0
                             ? static_cast<float>(std::clamp(l.elapsed / l.duration, 0.0, 1.0))
                             : 0.0f;
    ClipPose::Apply(bindings, a, a ? a->LocalTime(l.time) : 0.0f, b, b ? b->LocalTime(l.nextTime) : 0.0f, weight);
}

void Animator::Evaluate(float deltaTime, float unscaledDeltaTime) {
    if (!Ready()) return;
    // speed_ drives the blend clock as well as the states, so at speed 2 a 1 second transition
    // lasts half a second. A state's own speed changes only its own time.
    const double d = static_cast<double>(updateMode_ == AnimatorUpdateMode::UnscaledTime ? unscaledDeltaTime : deltaTime) *
                     speed_;
    Ref<Animator> self(this);
    for (int li = 0; li < LayerCount(); ++li) {
        if (!self || !Ready()) return;
        Layer* l = &layers_[static_cast<std::size_t>(li)];
        if (l->state < 0) continue;
        const unsigned changes = l->changes;
        // An event handler or behaviour may call Play or SetController. The times read for this
        // layer then no longer fit it, so the rest of its pass, pose included, is left for the
        // next one.
        auto moved = [&] { return !self || !Ready() || layers_[static_cast<std::size_t>(li)].changes != changes; };
        if (!l->entered) {
            // Set before the call, so that a Play made from the entry behaviour knows that this
            // state is owed an exit.
            l->entered = true;
            Tell(li, l->state, l->time, kEnter);
            if (moved()) continue;
        }
        const bool firstCur = l->fresh;
        // Cleared before events go out; clearing it later would undo the mark that a Play from a
        // handler sets.
        l->fresh = false;
        const double fromCur = l->time;
        l->time += d * StateDef(li, l->state).speed;
        double fromNext = l->nextTime;
        const bool firstNext = l->inTransition && l->nextFresh;
        l->nextFresh = false;
        if (l->inTransition) {
            l->nextTime += d * StateDef(li, l->next).speed;
            l->elapsed += d;
        }
        // Events of both states of a transition.
        const int cur = l->state, next = l->inTransition ? l->next : -1;
        const double toCur = l->time, toNext = l->nextTime;
        Deliver(li, cur, fromCur, toCur, firstCur);
        if (moved()) continue;
        if (next >= 0) {
            Deliver(li, next, fromNext, toNext, firstNext);
            if (moved()) continue;
        }
        l = &layers_[static_cast<std::size_t>(li)];
        // The current state's span this pass, for exit times.
        double spanFrom = fromCur, spanTo = toCur;
        bool spanFirst = firstCur;
        // Ending comes before the search below, so the next transition can start in the same pass.
        // Its exit time is judged by the span the destination has just covered, hence the switch
        // to that state's times.
        if (l->inTransition && Reached(l->elapsed, l->duration)) {
            EndTransition(li);
            if (!self || !Ready()) return;
            l = &layers_[static_cast<std::size_t>(li)];
            spanFrom = fromNext;
            spanTo = toNext;
            spanFirst = firstNext;
        }
        // A running transition is not interrupted by another one; only once it has ended are new
        // ones considered.
        if (!l->inTransition) {
            const AnimatorLayerDef& def = machine_->layers[static_cast<std::size_t>(li)];
            const AnimatorTransitionDef* fire = nullptr;
            for (const AnimatorTransitionDef& t : def.anyStateTransitions) {
                // Without this, a bool that stays true would keep restarting the state it leads
                // to.
                if (t.destinationIndex == l->state && !t.canTransitionToSelf) continue;
                if (Holds(t) && ExitReached(t, li, spanFrom, spanTo, spanFirst)) {
                    fire = &t;
                    break;
                }
            }
            if (!fire)
                for (const AnimatorTransitionDef& t : StateDef(li, l->state).transitions)
                    if (Holds(t) && ExitReached(t, li, spanFrom, spanTo, spanFirst)) {
                        fire = &t;
                        break;
                    }
            if (fire) {
                StartTransition(li, *fire);
                if (!self || !Ready()) return;
            }
        }
        l = &layers_[static_cast<std::size_t>(li)];
        const unsigned beforeUpdate = l->changes;
        // A state entered during this pass also gets its first update in it, after the entry.
        Tell(li, l->state, l->time, kUpdate);
        if (!self || !Ready()) return;
        l = &layers_[static_cast<std::size_t>(li)];
        // Skipped if the first update moved the layer, as the destination may then no longer be
        // the one to tell.
        if (l->changes == beforeUpdate && l->inTransition) Tell(li, l->next, l->nextTime, kUpdate);
        if (!self || !Ready()) return;
        l = &layers_[static_cast<std::size_t>(li)];
        // A transition started in this pass has 0 elapsed and poses with weight 0. With steps of
        // 0.1 seconds and a duration of 0.2, the next pass blends at 0.5 and the one after ends
        // it.
        Pose(li);
        l->reported = l->inTransition;
    }
}

}  // namespace Platform
