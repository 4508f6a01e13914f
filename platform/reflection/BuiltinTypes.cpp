// The platform's own types in the registry: the object roots and the math records.
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/assets/DataAsset.h"
#include "platform/assets/Resources.h"
#include "platform/math/Bounds.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Plane.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector2Int.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"
#include "platform/reflection/Registry.h"

namespace Platform::detail {

// Called from EnsureBuiltins, which sets its flag first, because each registration here calls back
// into it. The second type argument names the base; void puts the type directly under the
// registry's root.
void RegisterPlatformTypes() {
    RegisterType<Object, void>([](TypeBuilder<Object>& f) { f.Property("name", &Object::Name, &Object::SetName); });
    RegisterType<SceneObject, Object>([](TypeBuilder<SceneObject>& f) {
        f.Property("tag", &SceneObject::Tag, &SceneObject::SetTag);
        f.Property("layer", &SceneObject::Layer, &SceneObject::SetLayer);
        f.Property("activeSelf", &SceneObject::ActiveSelf, &SceneObject::SetActive);
    });
    RegisterType<Component, Object>(
        [](TypeBuilder<Component>& f) { f.Property("enabled", &Component::Enabled, &Component::SetEnabled); });
    // Given as getter and setter pairs and not as member addresses, so a write by name goes
    // through the same setter as a direct call.
    RegisterType<Transform, Component>([](TypeBuilder<Transform>& f) {
        f.Property("localPosition", &Transform::LocalPosition, &Transform::SetLocalPosition);
        f.Property("localRotation", &Transform::LocalRotation, &Transform::SetLocalRotation);
        f.Property("localScale", &Transform::LocalScale, &Transform::SetLocalScale);
        f.Property("position", &Transform::Position, &Transform::SetPosition);
        f.Property("rotation", &Transform::Rotation, &Transform::SetRotation);
    });
    // Has no members of its own, but its entry lets TypeOf settle on DataAsset for an unregistered
    // class derived from it, when no deeper registered class fits.
    RegisterType<DataAsset, Object>([](TypeBuilder<DataAsset>&) {});
    // There is a getter and no setter here, unlike the properties above.
    RegisterType<TextResource, Object>([](TypeBuilder<TextResource>& f) { f.Property("text", &TextResource::Text); });

    RegisterType<Vector2, void>([](TypeBuilder<Vector2>& f) {
        f.Field("x", &Vector2::x).Field("y", &Vector2::y).Compact();
    });
    RegisterType<Vector2Int, void>([](TypeBuilder<Vector2Int>& f) {
        f.Field("x", &Vector2Int::x).Field("y", &Vector2Int::y).Compact();
    });
    // Registry::Equal compares records through their registered fields, so a component left out
    // would not count: (1, 2, 3) and (1, 2, 4) differ because z is listed.
    RegisterType<Vector3, void>([](TypeBuilder<Vector3>& f) {
        f.Field("x", &Vector3::x).Field("y", &Vector3::y).Field("z", &Vector3::z).Compact();
    });
    RegisterType<Vector4, void>([](TypeBuilder<Vector4>& f) {
        f.Field("x", &Vector4::x).Field("y", &Vector4::y).Field("z", &Vector4::z).Field("w", &Vector4::w).Compact();
    });
    RegisterType<Quaternion, void>([](TypeBuilder<Quaternion>& f) {
        f.Field("x", &Quaternion::x).Field("y", &Quaternion::y).Field("z", &Quaternion::z);
        f.Field("w", &Quaternion::w).Compact();
    });
    RegisterType<Color, void>([](TypeBuilder<Color>& f) {
        f.Field("r", &Color::r).Field("g", &Color::g).Field("b", &Color::b).Field("a", &Color::a).Compact();
    });
    RegisterType<Rect, void>([](TypeBuilder<Rect>& f) {
        f.Field("x", &Rect::x).Field("y", &Rect::y).Field("width", &Rect::width).Field("height", &Rect::height);
        f.Compact();
    });
    // Both fields are records themselves, so Registry::Equal descends into each and compares their
    // x, y and z.
    RegisterType<Bounds, void>([](TypeBuilder<Bounds>& f) {
        f.Field("center", &Bounds::center).Field("extents", &Bounds::extents).Compact();
    });
    RegisterType<Plane, void>([](TypeBuilder<Plane>& f) {
        f.Field("normal", &Plane::normal).Field("distance", &Plane::distance).Compact();
    });
    // Sixteen fields, named row first: r = 2 and c = 3 give "m23", which reads m.m[2][3].
    RegisterType<Matrix4x4, void>([](TypeBuilder<Matrix4x4>& f) {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                std::string name = "m";
                // Adding to '0' yields an int, so the cast makes it a character again; this works
                // because the indices stay below ten.
                name += static_cast<char>('0' + r);
                name += static_cast<char>('0' + c);
                // An array element has no member pointer, so an accessor returns a reference to
                // it. It captures r and c by value, giving each field its own pair.
                f.FieldRef(std::move(name), [r, c](Matrix4x4& m) -> float& { return m.m[r][c]; });
            }
        f.Compact();
    });
}

}  // namespace Platform::detail
