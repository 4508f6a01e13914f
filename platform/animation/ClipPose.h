#pragma once
// What clip players and animators share: curves bound to objects, applied alone or blended, and
// animation events delivered by method name. Internal to the animation code.
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/Object.h"

namespace Platform {

class AnimationClip;
class MemberInfo;
class SceneObject;
class Transform;
class TypeInfo;

namespace ClipPose {

enum class Channel { LocalPosition, LocalEuler, LocalScale, Member };

// A parsed curve property; `member` and `type` for a component's float member.
struct Property {
    Channel channel = Channel::LocalPosition;
    int axis = 0;
    const TypeInfo* type = nullptr;
    const MemberInfo* member = nullptr;
};
// False with `error` set when the text names nothing animatable.
bool Parse(const std::string& text, Property& out, std::string& error);

struct Binding {
    Ref<Object> target;  // a transform, or the component holding the member
    Property property;
    int curveA = -1, curveB = -1;  // the curve in each clip, or none
};

// Bindings of `a` and `b` (either may be none) on the objects below `root`, one per animated
// value; objects or components that are missing are left out.
std::vector<Binding> Bind(Transform* root, const AnimationClip* a, const AnimationClip* b);

// Applies clip `a` at its time `ta` and `b` at `tb`, blended by `weight` (0 all `a`); a value
// only one clip animates takes that clip's value.
void Apply(const std::vector<Binding>& bindings, const AnimationClip* a, float ta, const AnimationClip* b, float tb,
           float weight);

// Calls `method` on every component of `object` that registers it, in component order; without
// one, an error once per method in `reported`.
void Deliver(SceneObject* object, const std::string& method, std::unordered_set<std::string>& reported);

}  // namespace ClipPose
}  // namespace Platform
