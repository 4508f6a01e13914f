/*
 * Copies an object tree in two passes. CopyTree makes the objects and components and maps each
 * original to its copy; CopyFields then copies the registered members and points references within
 * the tree at the copies, which needs the complete map. Copy runs both passes under an inactive
 * root, places the result and restores the active flag last. References to objects outside the
 * tree keep their targets.
 */
#include "platform/assets/Instantiate.h"

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/reflection/Registry.h"
#include "platform/reflection/Value.h"

namespace Platform {
namespace {

struct Placement {
    bool world = false;  // position and rotation are world values
    Vector3 position;
    Quaternion rotation = Quaternion::Identity();
};

class Copier {
public:
    // Recurses with the copied transform as parent; a null parent marks the root. Copying "Crate"
    // with a child "Lid" gives "Crate(Clone)" with a child "Lid".
    SceneObject* CopyTree(const SceneObject& src, Transform* parent) {
        SceneObject* o = SceneObject::Create(parent ? src.Name() : src.Name() + "(Clone)");
        if (parent) {
            // Under the inactive root, so nothing runs before every field is in place.
            o->GetTransform()->SetParent(parent, false);
            o->SetActive(src.ActiveSelf());
        } else {
            o->SetActive(false);
        }
        map_[&src] = o;
        // The component loop skips the transform, so it is mapped here; without this entry,
        // references to it would stay on the original.
        map_[src.GetTransform()] = o->GetTransform();
        o->SetTag(src.Tag());
        o->SetLayer(src.Layer());
        const Transform* st = src.GetTransform();
        Transform* t = o->GetTransform();
        t->SetLocalPosition(st->LocalPosition());
        t->SetLocalRotation(st->LocalRotation());
        t->SetLocalScale(st->LocalScale());
        for (Component* c : src.Components()) {
            if (c->IsTransform() || !c->IsAlive()) continue;
            // Looks up the exact type, because a registered base would make a copy without the
            // derived part.
            const TypeInfo* type = Registry::FindExact(typeid(*c));
            Object* made = (type && type->IsClass()) ? type->CreateObject() : nullptr;
            auto* copy = dynamic_cast<Component*>(made);
            if (!copy) {
                // An object that is not a component has no other owner and is freed here; deleting
                // null does nothing.
                delete made;
                Log::Error("[Instantiate] " + c->ToString() +
                               " is not copied: its type is not registered or cannot be made",
                           c);
                continue;
            }
            o->AddComponent(std::unique_ptr<Component>(copy));
            copy->SetEnabled(c->Enabled());
            // A component that could not be made gets no entry, so references to it stay on the
            // original.
            map_[c] = copy;
            pairs_.push_back({c, copy, type});
        }
        for (const Transform* child : std::vector<Transform*>(st->Children()))
            CopyTree(*child->GetSceneObject(), t);
        return o;
    }

    // Runs after the whole tree exists, so a component may refer to one that was made later, such
    // as a parent to its child.
    void CopyFields() {
        for (const Pair& p : pairs_) {
            void* src = p.type->Ops().fromObject(const_cast<Component*>(p.source));
            void* dst = p.type->Ops().fromObject(p.copy);
            if (!src || !dst) continue;
            // Fields first, then stored properties, whose setters may look at the fields.
            for (const MemberInfo* f : p.type->StoredMembers()) {
                const TypeInfo& declaring = f->DeclaringType();
                // An inherited member is reached through the part that declares it, so both
                // pointers are cast for each member.
                void* to = p.type->CastTo(dst, declaring);
                void* from = p.type->CastTo(src, declaring);
                if (f->IsField()) {
                    CopyValue(f->Type(), f->Address(to), f->Address(from));
                } else if (Value temp = Value::Default(f->Type())) {
                    // A property is read into a temporary and remapped there, so its setter sees
                    // the copy's reference and not the original's first.
                    f->Read(from, temp.Address());
                    if (f->Type().MayHoldReferences()) Remap(f->Type(), temp.Address());
                    f->Write(to, temp.Address());
                }
            }
        }
    }

    Object* CopyOf(const Object* o) const {
        auto it = map_.find(o);
        return it == map_.end() ? nullptr : it->second;
    }

private:
    struct Pair {
        const Component* source;
        Component* copy;
        const TypeInfo* type;
    };

    void CopyValue(const TypeInfo& t, void* dst, const void* src) {
        // A type without an assign operation is skipped, and the copy keeps the value it was made
        // with.
        if (!t.Ops().assign) return;
        t.Ops().assign(dst, src);
        if (t.MayHoldReferences()) Remap(t, dst);
    }

    // Points the references in a copied value at the copies of what they pointed at.
    void Remap(const TypeInfo& t, void* value) {
        const auto& ops = t.Ops();
        switch (t.Kind()) {
            case TypeKind::Reference:
                // Null and objects outside the tree are not in the map, so such a reference stays
                // as copied.
                if (Object* mapped = CopyOf(ops.refGet(value))) ops.refSet(value, mapped);
                break;
            case TypeKind::Array:
            case TypeKind::List: {
                const TypeInfo& element = *t.ElementType();
                if (!ops.at) break;
                const std::size_t n = ops.size(value);
                // Elements are changed in place and recursively, so a list of records that hold
                // references is covered as well.
                for (std::size_t i = 0; i < n; ++i) Remap(element, ops.at(value, i));
                break;
            }
            case TypeKind::Record:
                for (const MemberInfo* f : t.Fields())
                    if (f->Type().MayHoldReferences())
                        Remap(f->Type(), f->Address(t.CastTo(value, f->DeclaringType())));
                break;
            default: break;
        }
    }

    std::unordered_map<const Object*, Object*> map_;
    std::vector<Pair> pairs_;
};

// A placement takes precedence over `worldSpace`. Both checks come before anything is made, so a
// refused call leaves no partial copy behind.
SceneObject* Copy(const SceneObject* original, Transform* parent, std::optional<Placement> placement,
                  bool worldSpace, Copier& copier) {
    if (!IsAlive(original)) {
        Log::Error("[Instantiate] the object to copy is none or destroyed");
        return nullptr;
    }
    if (parent && !IsAlive(parent)) {
        Log::Error("[Instantiate] the parent of the copy of " + original->Name() + " has been destroyed", original);
        return nullptr;
    }
    SceneObject* root = copier.CopyTree(*original, nullptr);
    copier.CopyFields();
    Transform* t = root->GetTransform();
    const Transform* st = original->GetTransform();
    if (placement) {
        // Parented first, so the world position and rotation set next hold under that parent. The
        // local scale is kept, so the parent's scale affects the size.
        if (parent) t->SetParent(parent, false);
        t->SetPosition(placement->position);
        t->SetRotation(placement->rotation);
    } else if (parent && !worldSpace) {
        // Local values carry over: an original at local x 2 lands at world x 12 under an
        // unrotated, unscaled parent at x 10.
        t->SetParent(parent, false);
    } else {
        // The root has no parent yet, so its local values are world values and can take the
        // original's world position and rotation directly.
        t->SetLocalPosition(st->Position());
        t->SetLocalRotation(st->Rotation());
        if (parent) {
            t->SetLocalScale(st->LossyScale());
            // Passing true keeps the world placement just set while the parent changes.
            t->SetParent(parent, true);
        }
    }
    // The real active flag last: the hooks of every copy run now, in hierarchy order.
    root->SetActive(original->ActiveSelf());
    return root;
}

}  // namespace

SceneObject* Instantiate(const SceneObject* original, Transform* parent, bool instantiateInWorldSpace) {
    Copier copier;
    return Copy(original, parent, std::nullopt, instantiateInWorldSpace, copier);
}

SceneObject* Instantiate(const SceneObject* original, const Vector3& position, const Quaternion& rotation,
                         Transform* parent) {
    Copier copier;
    return Copy(original, parent, Placement{true, position, rotation}, false, copier);
}

Component* InstantiateComponent(const Component* original, Transform* parent, bool instantiateInWorldSpace) {
    if (!IsAlive(original) || !original->GetSceneObject()) {
        Log::Error("[Instantiate] the component to copy is none or destroyed");
        return nullptr;
    }
    // Kept in this scope because its map is needed after Copy to get from the original component
    // to its counterpart.
    Copier copier;
    SceneObject* root = Copy(original->GetSceneObject(), parent, std::nullopt, instantiateInWorldSpace, copier);
    if (!root) return nullptr;
    auto* copy = dynamic_cast<Component*>(copier.CopyOf(original));
    // The hooks have run by now and may have destroyed the copy; it is also null when the
    // component's type could not be made.
    return IsAlive(copy) ? copy : nullptr;
}

}  // namespace Platform
