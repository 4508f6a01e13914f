/*
 * Maintains the parent and child links between transforms and works out world placement from local
 * values. No world pose is stored: getters climb the parent chain on each call, and world setters
 * convert their input into the parent's space and go through the local setters, which also raise
 * the shared change counter. Reparenting updates both ends of the link, has the Runtime detach or
 * attach scene roots, and finishes by recomputing the moved object's activity.
 */
#include "platform/Transform.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"

namespace Platform {

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

Transform* Transform::Root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* other) const {
    // The walk starts at this transform, so it counts as a child of itself; SetParent relies on
    // that to refuse an object as its own parent.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

Transform* Transform::Find(const std::string& path) const {
    const Transform* current = this;
    std::size_t start = 0;
    // For "Arm/Hand" the first pass finds the slash at 3, matches Arm and sets start to 4; the
    // second finds no slash, matches Hand and stops. Only the first child of a given name is
    // followed, so if that Arm has no Hand the result is null even when a second Arm has one.
    while (current && start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (Transform* c : current->children_)
            if (c->GetSceneObject()->Name() == part) {
                next = c;
                break;
            }
        current = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(current);
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
        return static_cast<int>(it - parent_->children_.begin());
    }
    const SceneObject* o = GetSceneObject();
    if (!o->scene_) return 0;
    const auto& roots = o->scene_->roots_;
    auto it = std::find(roots.begin(), roots.end(), o);
    return static_cast<int>(it - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (parent_) {
        auto& list = parent_->children_;
        // Removed before the index is clamped, so the index counts positions among the other
        // siblings. Moving A to 1 in A, B, C leaves B, C and then gives B, A, C; an index equal to
        // the remaining size puts it last.
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        index = std::clamp(index, 0, static_cast<int>(list.size()));
        list.insert(list.begin() + index, this);
        return;
    }
    SceneObject* o = GetSceneObject();
    if (!o->scene_) return;
    auto& roots = o->scene_->roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), o), roots.end());
    index = std::clamp(index, 0, static_cast<int>(roots.size()));
    roots.insert(roots.begin() + index, o);
}

// The clamp in SetSiblingIndex cuts this large index down to the end of the list.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    SceneObject* self = GetSceneObject();
    if (parent && parent->IsChildOf(this)) {
        Log::Error("[Transform] SetParent: " + self->Name() + " cannot become a child of its own descendant", self);
        return;
    }
    // World placement and scene are both found through the parent chain, so they must be read
    // before the link changes.
    const Vector3 worldPos = Position();
    const Quaternion worldRot = Rotation();
    const Vector3 worldScale = LossyScale();
    Scene* previousScene = self->GetScene();
    Runtime& rt = Runtime::Get();
    for (Component* c : self->Components())
        if (!c->destroying_) c->OnParentChanging();

    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    } else {
        rt.DetachRoot(self);
    }
    parent_ = parent;
    ++changes_;
    if (parent) {
        parent->children_.push_back(this);
        // From here the scene is found through the new root; a later detach gets it from
        // previousScene.
        self->scene_ = nullptr;
    } else {
        rt.AttachRoot(self, previousScene);
    }
    // These setters convert against the new parent, so they must follow the relinking. When the
    // flag is false the local values stay and the object shifts with its new parent.
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vector3 ps = parent ? parent->LossyScale() : Vector3::One();
        // A world scale of 2 under a parent scale of 4 gives a local scale of 0.5. A zero parent
        // axis cannot be divided out, so the world value is kept as the local one.
        auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
        SetLocalScale(Vector3(div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)));
    }
    for (Component* c : self->Components())
        if (!c->destroying_) c->OnParentChanged(worldPositionStays);
    // The old and new parents may differ in activity, so the moved subtree is brought in line
    // last, once the links and placement are settled.
    self->RecomputeActive(parent ? parent->GetSceneObject()->ActiveInHierarchy() : true);
}

Vector3 Transform::Position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vector3& v) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(v) : v);
}

Quaternion Transform::Rotation() const {
    return parent_ ? parent_->Rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quaternion& q) {
    // World rotation is parent * local, so multiplying by the parent's inverse on the left leaves
    // the local part.
    SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->Rotation()) * q : q);
}

Vector3 Transform::LossyScale() const {
    if (!parent_) return localScale_;
    const Vector3 p = parent_->LossyScale();
    // Scales multiply axis by axis with rotation ignored, so under a rotated parent with uneven
    // scale this only approximates the true world scale.
    return Vector3(p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z);
}

Matrix4x4 Transform::LocalToWorldMatrix() const {
    const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    // The parent's matrix stands on the left, so a point passes through the local placement first
    // and then each ancestor's.
    return parent_ ? parent_->LocalToWorldMatrix() * local : local;
}

Matrix4x4 Transform::WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }

Vector3 Transform::TransformPoint(const Vector3& p) const { return LocalToWorldMatrix().MultiplyPoint3x4(p); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return WorldToLocalMatrix().MultiplyPoint3x4(p);
}
Vector3 Transform::TransformVector(const Vector3& v) const { return LocalToWorldMatrix().MultiplyVector(v); }
Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    return WorldToLocalMatrix().MultiplyVector(v);
}
Vector3 Transform::TransformDirection(const Vector3& d) const { return Rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
    return Quaternion::Inverse(Rotation()) * d;
}

void Transform::Translate(const Vector3& delta, bool relativeToSelf) {
    // TransformDirection applies rotation only, so a self-relative step of 1 covers one world unit
    // even on an object scaled by 2.
    SetPosition(Position() + (relativeToSelf ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& e, bool relativeToSelf) {
    const Quaternion r = Quaternion::Euler(e.x, e.y, e.z);
    if (relativeToSelf) {
        // Multiplying on the right turns about the object's own axes; the other branch multiplies
        // on the left to turn about the world's.
        SetLocalRotation(localRotation_ * r);
    } else {
        SetRotation(r * Rotation());
    }
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& up) {
    const Vector3 dir = worldPoint - Position();
    // A target at the transform's own position gives no direction to face, so the rotation is left
    // as it is.
    if (dir.SqrMagnitude() > 0.0f) SetRotation(Quaternion::LookRotation(dir, up));
}

}  // namespace Platform
