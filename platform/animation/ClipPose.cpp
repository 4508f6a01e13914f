/*
 * Turns the curves of one or two clips into writes on live objects, and animation events into
 * method calls. Bind resolves each curve's text through Parse and TargetOf and merges curves of
 * both clips that drive the same value into one binding; Apply then samples those curves by index,
 * blends and writes. A binding stores curve indices and no clip, so Apply needs the clips given to
 * Bind, in the same slots and with their curve lists unchanged. Deliver works apart from the
 * bindings and finds its receivers through the registry.
 */
#include "platform/animation/ClipPose.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/animation/AnimationClip.h"
#include "platform/reflection/Registry.h"

namespace Platform::ClipPose {

// Splits at the last dot, so "A.B.speed" has the head "A.B". Transform names are tried before
// component types, and `out` is written only on success.
bool Parse(const std::string& text, Property& out, std::string& error) {
    const auto dot = text.rfind('.');
    // Both sides must hold text: ".x" stops at dot == 0, and "localScale." at dot + 1 == 11, its
    // size.
    if (dot == std::string::npos || dot == 0 || dot + 1 == text.size()) {
        error = "\"" + text + "\" is not \"<property>.<axis>\" or \"<Type>.<field>\"";
        return false;
    }
    const std::string head = text.substr(0, dot), tail = text.substr(dot + 1);
    const struct {
        const char* name;
        Channel channel;
    } transforms[] = {{"localPosition", Channel::LocalPosition},
                      {"localEulerAngles", Channel::LocalEuler},
                      {"localScale", Channel::LocalScale}};
    for (const auto& t : transforms) {
        if (head != t.name) continue;
        if (tail != "x" && tail != "y" && tail != "z") {
            error = "\"" + text + "\": the axis is x, y or z";
            return false;
        }
        // The axis letters are consecutive, so y gives 1 and z gives 2, the index Apply uses on
        // the vector.
        out = Property{t.channel, tail[0] - 'x', nullptr, nullptr};
        return true;
    }
    const TypeInfo* type = Registry::FindType(head);
    if (!type || !type->IsSameOrDerivedFrom(Registry::TypeOf<Component>())) {
        error = "\"" + text + "\": \"" + head + "\" is not a registered component type";
        return false;
    }
    const MemberInfo* member = type->FindFieldOrProperty(tail);
    // The type must be float exactly, since Apply hands Write the address of a float; an int or
    // double member is refused here.
    if (!member || &member->Type() != &Registry::TypeOf<float>() || !member->CanWrite()) {
        error = "\"" + text + "\": " + type->FullName() + " has no writable float \"" + tail + "\"";
        return false;
    }
    out = Property{Channel::Member, 0, type, member};
    return true;
}

namespace {
// A member lands on the first component of its type or of a derived one; a second such component
// on the same object is not animated.
Object* TargetOf(SceneObject* object, const Property& p) {
    if (p.channel != Channel::Member) return object->GetTransform();
    for (Component* c : object->Components()) {
        const TypeInfo* t = Registry::TypeOf(*c);
        if (t && t->IsSameOrDerivedFrom(*p.type)) return c;
    }
    return nullptr;
}

// A curve whose text does not parse is dropped without a log. A property repeated within one clip
// keeps its later curve, because the index is overwritten.
void AddClip(std::vector<Binding>& out, Transform* root, const AnimationClip* clip, bool second) {
    if (!clip) return;
    for (std::size_t i = 0; i < clip->curves.size(); ++i) {
        const CurveBinding& c = clip->curves[i];
        Property p;
        std::string error;
        if (!Parse(c.property, p, error)) continue;
        Transform* at = c.path.empty() ? root : root->Find(c.path);
        if (!at) continue;
        Object* target = TargetOf(at->GetSceneObject(), p);
        if (!target) continue;
        // This is where the two clips meet: with localPosition.x as curve 2 of the first and curve
        // 0 of the second, one binding results with curveA 2 and curveB 0.
        auto same = std::find_if(out.begin(), out.end(), [&](const Binding& b) {
            return b.target.Raw() == target && b.property.channel == p.channel && b.property.axis == p.axis &&
                   b.property.member == p.member;
        });
        if (same == out.end()) {
            out.push_back(Binding{Ref<Object>(target), p, -1, -1});
            // push_back may move the elements, so the iterator is taken again.
            same = out.end() - 1;
        }
        (second ? same->curveB : same->curveA) = static_cast<int>(i);
    }
}
}  // namespace

std::vector<Binding> Bind(Transform* root, const AnimationClip* a, const AnimationClip* b) {
    std::vector<Binding> out;
    if (!root) return out;
    AddClip(out, root, a, false);
    AddClip(out, root, b, true);
    // Rotations of one transform next to each other, so their axes are set together.
    std::stable_sort(out.begin(), out.end(), [](const Binding& x, const Binding& y) {
        // Other channels compare as equal and keep their curve order under the stable sort;
        // rotations follow, grouped by the transform's address.
        const bool ex = x.property.channel == Channel::LocalEuler, ey = y.property.channel == Channel::LocalEuler;
        if (ex != ey) return ex < ey;
        return ex && x.target.Raw() < y.target.Raw();
    });
    return out;
}

void Apply(const std::vector<Binding>& bindings, const AnimationClip* a, float ta, const AnimationClip* b, float tb,
           float weight) {
    Transform* eulerTarget = nullptr;
    Vector3 euler;
    // Rotation axes gather in `euler` and are written once per transform; setting them one by one
    // would pass through rotations that mix old and new angles.
    auto flush = [&] {
        if (eulerTarget) eulerTarget->SetLocalEulerAngles(euler);
        eulerTarget = nullptr;
    };
    for (const Binding& bind : bindings) {
        Object* target = bind.target.Get();
        if (!target) continue;
        const bool hasA = a && bind.curveA >= 0, hasB = b && bind.curveB >= 0;
        // A value animated only by a clip passed as null is skipped and keeps what it has; going
        // on would write the 0 placeholder.
        if (!hasA && !hasB) continue;
        const float va = hasA ? a->curves[static_cast<std::size_t>(bind.curveA)].curve.Evaluate(ta) : 0.0f;
        const float vb = hasB ? b->curves[static_cast<std::size_t>(bind.curveB)].curve.Evaluate(tb) : 0.0f;
        // With va 2, vb 6 and weight 0.25 this gives 2 + 4 * 0.25 = 3. The weight is not clamped.
        const float v = hasA && hasB ? va + (vb - va) * weight : (hasA ? va : vb);
        const int axis = bind.property.axis;
        switch (bind.property.channel) {
            case Channel::LocalPosition: {
                auto* t = static_cast<Transform*>(target);
                Vector3 p = t->LocalPosition();
                p[axis] = v;
                t->SetLocalPosition(p);
                break;
            }
            case Channel::LocalScale: {
                auto* t = static_cast<Transform*>(target);
                Vector3 s = t->LocalScale();
                s[axis] = v;
                t->SetLocalScale(s);
                break;
            }
            case Channel::LocalEuler: {
                auto* t = static_cast<Transform*>(target);
                if (t != eulerTarget) {
                    flush();
                    eulerTarget = t;
                    // Axes without a curve keep the angle read here.
                    euler = t->LocalEulerAngles();
                }
                euler[axis] = v;
                break;
            }
            case Channel::Member: {
                const TypeInfo* dynamic = Registry::TypeOf(*target);
                if (!dynamic) break;
                void* self = dynamic->Ops().fromObject(target);
                // The member may be declared by a base of the target's type, so the pointer is
                // moved to that part before the write.
                void* declaring = self ? dynamic->CastTo(self, bind.property.member->DeclaringType()) : nullptr;
                if (declaring) bind.property.member->Write(declaring, &v);
                break;
            }
        }
    }
    // The loop writes a rotation only when the next transform turns up, so the last one is still
    // pending.
    flush();
}

void Deliver(SceneObject* object, const std::string& method, std::unordered_set<std::string>& reported) {
    if (!IsAlive(object)) return;
    bool received = false;
    // The list may change under a receiver: walk a copy.
    const std::vector<Component*> components = object->Components();
    for (Component* c : components) {
        if (!IsAlive(c)) continue;
        const TypeInfo* type = Registry::TypeOf(*c);
        const MethodInfo* m = type ? type->FindMethod(method) : nullptr;
        if (!m) continue;
        // Set before the call, so a method that throws still counts as received.
        received = true;
        Ref<Component> alive(c);
        try {
            if (alive) m->Invoke(*c);
        } catch (const std::exception& e) {
            Log::Error("[Animation] event \"" + method + "\" failed: " + e.what(), c);
        }
    }
    // The set knows methods, not objects: sharing one set among objects silences the second
    // object's error for the same method.
    if (!received && reported.insert(method).second)
        Log::Error("[Animation] no component of " + object->Name() + " receives the animation event \"" + method + "\"",
                   object);
}

}  // namespace Platform::ClipPose
