// The physics world on Bullet. Every collider not welded to a dynamic body is a collision
// object of its own, placed from its transform; a dynamic body is one Bullet body whose
// compound shape holds its solid colliders. Overlaps are read from the contact manifolds after
// each step and turned into begin / continue / end events.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"

namespace Platform {
namespace {

// These bits sit in a Bullet object's third user index, where PairFilter reads them.
constexpr int kTriggerFlag = 1;
constexpr int kDynamicFlag = 2;
constexpr int kGhostFlag = 4;  // a body without solid colliders: meets nothing
// Kept in the second user index. It says whether the first one is a collider slot or a body slot,
// which SlotOf must know before using it.
constexpr int kStandalone = 0;
constexpr int kBodyObject = 1;
// A trigger overlaps once it is really inside; solids touch within a thin skin, so a resting
// box keeps touching the floor.
constexpr float kTriggerDepth = -1e-4f;
constexpr float kContactSkin = 2e-3f;
// Casts are cut to this length, so the default distance of 1e30 never enters Bullet's float
// arithmetic.
constexpr float kMaxRay = 1e5f;

struct Pose {
    Vector3 position;
    Quaternion rotation = Quaternion::Identity();
    Vector3 scale = Vector3::One();
};

// Compares exactly, without a tolerance. Both sides come from WorldPose, which gives the same
// floats for the same transforms, so a difference means something moved; a tolerance would let
// slow drift go unnoticed.
bool SamePose(const Pose& a, const Pose& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y && a.position.z == b.position.z &&
           a.rotation.x == b.rotation.x && a.rotation.y == b.rotation.y && a.rotation.z == b.rotation.z &&
           a.rotation.w == b.rotation.w && a.scale.x == b.scale.x && a.scale.y == b.scale.y &&
           a.scale.z == b.scale.z;
}

// One walk up the hierarchy for position, rotation and lossy scale together.
Pose WorldPose(const Transform* t) {
    if (!t->Parent()) return {t->LocalPosition(), t->LocalRotation(), t->LocalScale()};
    const Pose p = WorldPose(t->Parent());
    const Vector3& lp = t->LocalPosition();
    const Vector3& ls = t->LocalScale();
    Pose out;
    // The parent's scale applies along the parent's axes, before its rotation. With an unrotated
    // parent at x = 1 and scale 2, a child at local x = 3 lands at 1 + 2 * 3 = 7.
    out.position = p.position + p.rotation * Vector3(p.scale.x * lp.x, p.scale.y * lp.y, p.scale.z * lp.z);
    out.rotation = p.rotation * t->LocalRotation();
    out.scale = Vector3(p.scale.x * ls.x, p.scale.y * ls.y, p.scale.z * ls.z);
    return out;
}

btVector3 Bt(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 Pl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion Bt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Quaternion Pl(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
Vector3 Mul(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

// A collider's size with the world scale already applied. MakeShape and Inside both read it, so
// the shape in Bullet and the test for rays starting inside agree.
struct ShapeSize {
    Collider::Shape kind = Collider::Shape::Box;
    Vector3 half;       // box
    float radius = 0;   // sphere, capsule
    float segment = 0;  // capsule: half the length between the cap centres
    int axis = 1;
};

ShapeSize SizeOf(const Collider& c, const Vector3& scale) {
    const Vector3 s = Abs(scale);
    ShapeSize out;
    out.kind = c.ShapeKind();
    switch (out.kind) {
        case Collider::Shape::Box: {
            const auto& box = static_cast<const BoxCollider&>(c);
            out.half = Mul(Abs(box.Size()), s) * 0.5f;
            break;
        }
        case Collider::Shape::Sphere:
            // A sphere cannot stretch, so the largest of the three scales sets its radius.
            out.radius = std::fabs(static_cast<const SphereCollider&>(c).Radius()) * std::max({s.x, s.y, s.z});
            break;
        case Collider::Shape::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            out.axis = std::clamp(cap.Direction(), 0, 2);
            const float along = s[out.axis];
            const float across = std::max(s[(out.axis + 1) % 3], s[(out.axis + 2) % 3]);
            out.radius = std::fabs(cap.Radius()) * across;
            // The straight part is what remains of the half height after the cap. Radius 0.5 and
            // height 2 at scale 1 leave 1 - 0.5 = 0.5; a capsule shorter than its caps gets 0 and
            // acts as a sphere.
            out.segment = std::max(0.0f, std::fabs(cap.Height()) * along * 0.5f - out.radius);
            break;
        }
    }
    return out;
}

std::unique_ptr<btCollisionShape> MakeShape(const ShapeSize& size) {
    std::unique_ptr<btCollisionShape> shape;
    switch (size.kind) {
        case Collider::Shape::Box: {
            // Bullet keeps a margin inside the box; small boxes need a smaller one.
            const float m = std::min(0.04f, 0.25f * std::min({size.half.x, size.half.y, size.half.z}));
            auto box = std::make_unique<btBoxShape>(Bt(size.half));
            // The lower limit keeps the margin above zero for a box that is flat on one axis. A
            // smallest half extent of 0.5 gives 0.125, cut to 0.04; one of 0.05 gives 0.0125.
            box->setMargin(std::max(m, 1e-4f));
            shape = std::move(box);
            break;
        }
        case Collider::Shape::Sphere:
            shape = std::make_unique<btSphereShape>(std::max(size.radius, 1e-4f));
            break;
        case Collider::Shape::Capsule: {
            // Bullet measures a capsule's height between the cap centres, which is twice the
            // segment and leaves the caps out.
            const float r = std::max(size.radius, 1e-4f), h = size.segment * 2.0f;
            if (size.axis == 0) shape = std::make_unique<btCapsuleShapeX>(r, h);
            else if (size.axis == 2) shape = std::make_unique<btCapsuleShapeZ>(r, h);
            else shape = std::make_unique<btCapsuleShape>(r, h);
            break;
        }
    }
    return shape;
}

// Strictly inside, in the shape's own frame.
bool Inside(const ShapeSize& size, const Vector3& p) {
    // The small allowance makes a point on the surface count as outside, so a ray that starts
    // there can still meet the shape.
    constexpr float e = 1e-4f;
    switch (size.kind) {
        case Collider::Shape::Box:
            return std::fabs(p.x) < size.half.x - e && std::fabs(p.y) < size.half.y - e &&
                   std::fabs(p.z) < size.half.z - e;
        case Collider::Shape::Sphere:
            return p.SqrMagnitude() < (size.radius - e) * (size.radius - e);
        case Collider::Shape::Capsule: {
            Vector3 q = p;
            // Takes the straight part out of the distance along the axis, which leaves a sphere
            // test. With segment 0.5 and radius 0.5, a point at 0.8 on the axis becomes 0.3 and is
            // inside.
            q[size.axis] = std::max(0.0f, std::fabs(q[size.axis]) - size.segment);
            return q.SqrMagnitude() < (size.radius - e) * (size.radius - e);
        }
    }
    return false;
}

class PairFilter final : public btOverlapFilterCallback {
public:
    // Stands in for Bullet's own group and mask test. One trigger or one dynamic body is enough
    // for a pair: a still solid (0) and a dynamic body (2) combine to 2 and meet, while two still
    // solids combine to 0 and are left out. A ghost meets nothing, not even a trigger.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<btCollisionObject*>(p1->m_clientObject);
        const int fa = a->getUserIndex3(), fb = b->getUserIndex3();
        if ((fa | fb) & kGhostFlag) return false;
        return ((fa | fb) & (kTriggerFlag | kDynamicFlag)) != 0;
    }
};

}  // namespace

struct PhysicsWorld::Impl {
    // One collider's record. Bullet objects and pairs refer to it by its index, so the index may
    // not be handed out again while a pair still names it.
    struct Slot {
        Collider* collider = nullptr;
        // Outlives the collider, so Tell can ask whether it still exists after it has been
        // destroyed.
        std::shared_ptr<ObjectLife> life;
        int id = 0;
        bool live = false;
        bool trigger = false;
        bool shapeDirty = true;
        RigidBody* body = nullptr;  // the registered body it belongs to
        int bodySlot = -1;
        int childIndex = -1;        // in its dynamic body's compound
        ShapeSize size;
        // Bullet keeps bare pointers to shapes, so this one must last as long as the object or
        // compound using it. Being declared before object, it is also destroyed after it.
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btCollisionObject> object;  // when standalone
        Pose pose;                  // the transform's pose last synced
        bool posed = false;
    };
    struct BodySlot {
        RigidBody* body = nullptr;
        bool live = false;
        bool membersDirty = true;
        // Slots of the colliders that belong to this body, triggers included; only those that pass
        // Welded go into the compound.
        std::vector<int> members;
        std::unique_ptr<btCompoundShape> compound;
        // Takes the compound's place when the body has no solid collider, since a Bullet body
        // needs some shape.
        std::unique_ptr<btSphereShape> ghost;
        std::unique_ptr<btRigidBody> rb;
        Pose written;  // the transform's pose after the last write-back
        bool hasWritten = false;
        // The velocity to give the Bullet body when it is made. Until then VelocityOf reads it and
        // SetVelocityOf writes it.
        Vector3 pendingVelocity;
        Vector3 pendingForce;  // added before the body had its Bullet body
    };
    // Two colliders that meet. The ids identify the pair from step to step and give the sort
    // order, while the slots lead to the records.
    struct Pair {
        int a = -1, b = -1;    // slots, the lower collider id first
        int idA = 0, idB = 0;
        bool trigger = false;
        Vector3 point, normal;  // normal on a's side
    };
    enum class Phase { Begin, Continue, End };
    // Events are written down first and told after the pair list is complete, so hooks never run
    // while that list is being changed.
    struct Note {
        Pair pair;
        Phase phase;
    };

    explicit Impl(Runtime& rt) : runtime(rt) {
        dispatcher = std::make_unique<btCollisionDispatcher>(&config);
        world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), &broadphase, &solver, &config);
        world->getPairCache()->setOverlapFilterCallback(&filter);
        world->setGravity(btVector3(0, -9.81f, 0));
        // Corrects overlaps apart from the velocities, so bodies pushed out of each other do not
        // keep the push as speed.
        world->getSolverInfo().m_splitImpulse = true;
    }
    ~Impl() {
        // The world holds bare pointers to these objects, so they leave it before their owners
        // free them. The world then goes before the dispatcher it uses.
        for (auto& s : slots)
            if (s && s->object) world->removeCollisionObject(s->object.get());
        for (auto& b : bodies)
            if (b && b->rb) world->removeRigidBody(b->rb.get());
        world.reset();
        dispatcher.reset();
    }

    Runtime& runtime;
    btDefaultCollisionConfiguration config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    PairFilter filter;
    std::unique_ptr<btDiscreteDynamicsWorld> world;

    // Held by pointer, so a Slot& stays valid when a hook registers more colliders and the vector
    // grows.
    std::vector<std::unique_ptr<Slot>> slots;
    // An index moves from deadSlots (left, its pairs not yet ended) through freeing (being
    // released by the running step) to freeSlots, where AddCollider may take it again.
    std::vector<int> freeSlots, deadSlots, freeing;
    std::vector<std::unique_ptr<BodySlot>> bodies;
    std::vector<int> freeBodies;
    // Shapes whose collider has left a compound that may still point to them. They are released
    // once a compound has been replaced or dropped.
    std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;
    // Set when a body joins, leaves or changes kind: the next Sync then looks up the body of each
    // live collider again, not just of the new ones.
    bool bodiesDirty = false;
    std::vector<int> unresolved;  // newly registered colliders without a body lookup yet
    // What the last sync saw: casts between two moves share one sync. Anything that changes
    // the world other than a transform sets `stale`.
    bool stale = true;
    // The value of Transform::Changes() at the last Sync; CastRay syncs again when the count has
    // moved on.
    std::uint64_t syncedChanges = 0;

    std::vector<Pair> pairs, found;
    std::vector<Note> notes;
    std::vector<Component*> targets;

    // ---------------------------------------------------------------- registration

    int AddCollider(Collider* c) {
        int index;
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
        } else {
            index = static_cast<int>(slots.size());
            slots.push_back(nullptr);
        }
        auto slot = std::make_unique<Slot>();
        slot->collider = c;
        slot->life = c->Life();
        slot->id = c->GetInstanceID();
        slot->live = true;
        slot->trigger = c->IsTrigger();
        slots[static_cast<std::size_t>(index)] = std::move(slot);
        unresolved.push_back(index);
        stale = true;
        return index;
    }

    // Leaves Bullet at once, but the record waits in deadSlots: pairs still name this index, and
    // the next step needs it to tell the other side that the touch ended.
    void RemoveCollider(int index) {
        Slot& s = *slots[static_cast<std::size_t>(index)];
        Detach(index);
        s.live = false;
        s.collider = nullptr;
        std::erase(unresolved, index);
        deadSlots.push_back(index);
    }

    // Takes the collider out of Bullet, whichever form it has there.
    void Detach(int index) {
        Slot& s = *slots[static_cast<std::size_t>(index)];
        stale = true;
        if (s.object) {
            world->removeCollisionObject(s.object.get());
            s.object.reset();
        }
        if (s.bodySlot >= 0) {
            BodySlot& b = *bodies[static_cast<std::size_t>(s.bodySlot)];
            std::erase(b.members, index);
            b.membersDirty = true;
            // A compound still points to this shape, so it is kept alive in retiredShapes rather
            // than freed here.
            if (s.shape && s.childIndex >= 0) retiredShapes.push_back(std::move(s.shape));
        }
        // The collider now looks new to the next Sync. Its body is forgotten as well, so a caller
        // that keeps the collider must have it looked up again; RemoveBody and BodyChanged set
        // bodiesDirty for that.
        s.childIndex = -1;
        s.bodySlot = -1;
        s.body = nullptr;
        s.posed = false;
        s.shapeDirty = true;
    }

    int AddBody(RigidBody* body) {
        int index;
        if (!freeBodies.empty()) {
            index = freeBodies.back();
            freeBodies.pop_back();
        } else {
            index = static_cast<int>(bodies.size());
            bodies.push_back(nullptr);
        }
        auto b = std::make_unique<BodySlot>();
        b->body = body;
        b->live = true;
        // Takes up velocity_, where RemoveBody leaves the last linear velocity, so a body that
        // leaves and returns can carry on at that speed. Its spin is not kept.
        b->pendingVelocity = body->velocity_;
        bodies[static_cast<std::size_t>(index)] = std::move(b);
        bodiesDirty = true;
        stale = true;
        return index;
    }

    void RemoveBody(int index) {
        BodySlot& b = *bodies[static_cast<std::size_t>(index)];
        if (b.rb) {
            b.body->velocity_ = Pl(b.rb->getLinearVelocity());
            world->removeRigidBody(b.rb.get());
        }
        // Its colliders stand alone until the next sync finds them another body.
        for (auto& s : slots)
            if (s && s->bodySlot == index) Detach(static_cast<int>(&s - slots.data()));
        // Body, compound, shapes: each points to the next without owning it, so they are freed in
        // this order.
        b.rb.reset();
        b.compound.reset();
        b.ghost.reset();
        retiredShapes.clear();
        // Freed last, because the Detach calls above still edit this slot's member list.
        bodies[static_cast<std::size_t>(index)].reset();
        freeBodies.push_back(index);
        bodiesDirty = true;
        stale = true;
    }

    // The nearest registered body on the collider's object or its parents.
    int BodyFor(const Collider* c) const {
        // A body that is not registered is passed over, and the search goes on to the parents.
        // With none found the collider belongs to no body.
        for (const Transform* t = c->GetTransform(); t; t = t->Parent())
            for (Component* comp : t->GetSceneObject()->Components())
                if (auto* rb = dynamic_cast<RigidBody*>(comp); rb && rb->world_ && rb->slot_ >= 0) return rb->slot_;
        return -1;
    }

    void Resolve(int index) {
        Slot& s = *slots[static_cast<std::size_t>(index)];
        if (!s.live) return;
        const int want = BodyFor(s.collider);
        // A collider whose body is unchanged keeps its Bullet form, so a pass over all the slots
        // disturbs only those that really moved to another body.
        if (want == s.bodySlot) return;
        Detach(index);
        if (want >= 0) {
            s.bodySlot = want;
            s.body = bodies[static_cast<std::size_t>(want)]->body;
            BodySlot& b = *bodies[static_cast<std::size_t>(want)];
            b.members.push_back(index);
            b.membersDirty = true;
        }
    }

    // Decides which form a collider takes in Bullet. Triggers, and solids under a kinematic body,
    // have a bodySlot too, yet stay collision objects of their own.
    bool Welded(const Slot& s) const {
        return s.bodySlot >= 0 && !s.trigger && s.body->IsDynamic();
    }

    // ---------------------------------------------------------------- sync

    void Sync() {
        // Brings Bullet in line with the scene in three passes: which body each collider belongs
        // to, then the bodies with their compounds, then the standalone colliders. The order
        // matters, because Welded depends on the bodySlot that Resolve sets, and SyncBody marks
        // the shapes SyncStandalone has to remake.
        stale = false;
        syncedChanges = Transform::Changes();
        if (bodiesDirty) {
            bodiesDirty = false;
            // The full pass below covers the new colliders as well.
            unresolved.clear();
            for (std::size_t i = 0; i < slots.size(); ++i)
                if (slots[i] && slots[i]->live) Resolve(static_cast<int>(i));
        } else if (!unresolved.empty()) {
            for (int i : unresolved) Resolve(i);
            unresolved.clear();
        }
        for (std::size_t i = 0; i < bodies.size(); ++i)
            if (bodies[i] && bodies[i]->live) SyncBody(static_cast<int>(i));
        for (std::size_t i = 0; i < slots.size(); ++i) {
            Slot* s = slots[i].get();
            if (s && s->live && !Welded(*s)) SyncStandalone(static_cast<int>(i), *s);
        }
    }

    void SyncStandalone(int index, Slot& s) {
        const Pose pose = WorldPose(s.collider->GetTransform());
        // Scale is part of the Bullet shape, so a change of scale needs a new shape, while a
        // change of position or rotation only moves the object.
        const bool scaled = !s.posed || pose.scale.x != s.pose.scale.x || pose.scale.y != s.pose.scale.y ||
                            pose.scale.z != s.pose.scale.z;
        if (s.shapeDirty || scaled || !s.object) {
            s.size = SizeOf(*s.collider, pose.scale);
            s.shape = MakeShape(s.size);
            s.shapeDirty = false;
            if (!s.object) {
                s.object = std::make_unique<btCollisionObject>();
                s.object->setUserIndex(index);
                s.object->setUserIndex2(kStandalone);
                s.object->setCollisionShape(s.shape.get());
                // Keeps Bullet from putting the object to sleep; contacts between two sleeping
                // objects would not be refreshed.
                s.object->setActivationState(DISABLE_DEACTIVATION);
                // Placed before it is added, so the broadphase starts with its bounds in the right
                // spot.
                Place(s, pose);
                int flags = btCollisionObject::CF_KINEMATIC_OBJECT;
                // Bullet still records contacts for a trigger, which Collect needs, but applies no
                // push from them.
                if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
                s.object->setCollisionFlags(flags);
                s.object->setUserIndex3(s.trigger ? kTriggerFlag : 0);
                world->addCollisionObject(s.object.get());
            } else {
                // The assignment above freed the old shape, so the object must take the new one
                // before the world uses it again.
                s.object->setCollisionShape(s.shape.get());
                Place(s, pose);
                // Refreshes the bounds for the new shape. A plain move leaves them to the step, or
                // to updateAabbs in CastRay.
                world->updateSingleAabb(s.object.get());
            }
            s.pose = pose;
            s.posed = true;
            return;
        }
        if (SamePose(pose, s.pose)) return;
        Place(s, pose);
        s.pose = pose;
    }

    void Place(Slot& s, const Pose& pose) {
        // The centre is scaled, then rotated: with scale 2, a centre of (0, 1, 0) sits 2 units
        // along the object's own up axis.
        const Vector3 offset = pose.rotation * Mul(s.collider->Center(), pose.scale);
        btTransform tr(Bt(pose.rotation), Bt(pose.position + offset));
        s.object->setWorldTransform(tr);
        // Set together with the world transform, so Bullet holds no older pose to interpolate
        // from.
        s.object->setInterpolationWorldTransform(tr);
    }

    void SyncBody(int index) {
        BodySlot& b = *bodies[static_cast<std::size_t>(index)];
        RigidBody* body = b.body;
        // Only a dynamic body has a Bullet body. One that is no longer dynamic gives its up, and
        // its colliders are marked for SyncStandalone to give them shapes of their own.
        if (!body->IsDynamic()) {
            if (b.rb) {
                world->removeRigidBody(b.rb.get());
                b.rb.reset();
                for (int m : b.members) {
                    Slot& s = *slots[static_cast<std::size_t>(m)];
                    if (s.childIndex >= 0) retiredShapes.push_back(std::move(s.shape));
                    s.childIndex = -1;
                    s.shapeDirty = true;
                }
                b.compound.reset();
                retiredShapes.clear();
            }
            return;
        }
        const Pose pose = WorldPose(body->GetTransform());
        bool rebuild = b.membersDirty || !b.rb;
        std::vector<int> welded;
        for (int m : b.members) {
            Slot& s = *slots[static_cast<std::size_t>(m)];
            if (!Welded(s)) continue;
            welded.push_back(m);
            if (s.shapeDirty || s.childIndex < 0) rebuild = true;
            // Walking up the hierarchy is only worth it while a rebuild is still undecided. s.pose
            // is where WriteBack or the last rebuild left the collider, so a difference means it
            // was moved from outside.
            if (!rebuild) {
                const Pose cp = WorldPose(s.collider->GetTransform());
                if (!SamePose(cp, s.pose)) rebuild = true;
            }
        }
        if (b.rb && b.hasWritten && !SamePose(pose, b.written)) {
            // Moved by someone else since the last step: it goes where it was put.
            btTransform tr(Bt(pose.rotation), Bt(pose.position));
            b.rb->setWorldTransform(tr);
            b.rb->setInterpolationWorldTransform(tr);
            b.written = pose;
            rebuild = true;  // its colliders' offsets are measured from the new pose
        }
        if (!rebuild) return;
        RebuildBody(b, pose, welded);
    }

    // Makes a fresh Bullet body from the current transforms instead of editing the old one. Linear
    // velocity and spin carry over from the old body; the first one starts with the pending
    // velocity and no spin.
    void RebuildBody(BodySlot& b, const Pose& pose, const std::vector<int>& welded) {
        btVector3 velocity = b.rb ? b.rb->getLinearVelocity() : Bt(b.pendingVelocity);
        btVector3 spin = b.rb ? b.rb->getAngularVelocity() : btVector3(0, 0, 0);
        // Must leave the world before the loop: assigning s.shape there frees shapes the old
        // compound still points to.
        if (b.rb) world->removeRigidBody(b.rb.get());
        b.rb.reset();
        auto compound = std::make_unique<btCompoundShape>(false);
        const Quaternion inv = Quaternion::Inverse(pose.rotation);
        for (int m : welded) {
            Slot& s = *slots[static_cast<std::size_t>(m)];
            const Pose cp = WorldPose(s.collider->GetTransform());
            s.size = SizeOf(*s.collider, cp.scale);
            s.shape = MakeShape(s.size);
            s.shapeDirty = false;
            s.pose = cp;
            s.posed = true;
            const Vector3 centre = cp.position + cp.rotation * Mul(s.collider->Center(), cp.scale);
            // The collider's pose as seen from the body: subtract the body's position and undo its
            // rotation. For an unrotated body at (5, 0, 0), a centre at (5, 1, 0) becomes (0, 1,
            // 0). Scale is not undone, as the shape already includes it.
            btTransform local(Bt(inv * cp.rotation), Bt(inv * (centre - pose.position)));
            // The count before adding is the index this child will get. Bullet reports contacts
            // and ray hits by that index, and SlotOf turns it back into a slot.
            s.childIndex = compound->getNumChildShapes();
            compound->addChildShape(local, s.shape.get());
        }
        // Bullet treats a mass of 0 as an immovable body, so a dynamic one is kept just above it.
        const float mass = std::max(b.body->Mass(), 1e-4f);
        btCollisionShape* shape = compound.get();
        int flags = kDynamicFlag;
        // Without solid colliders the body still falls and follows its velocity, but the ghost
        // flag makes PairFilter refuse its pairs.
        if (welded.empty()) {
            b.ghost = std::make_unique<btSphereShape>(0.01f);
            shape = b.ghost.get();
            flags |= kGhostFlag;
        }
        btVector3 inertia(0, 0, 0);
        shape->calculateLocalInertia(mass, inertia);
        // No motion state is given, which is why the start transform is set by hand here and
        // WriteBack reads the result from the body itself.
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        // Bullet takes a body's origin as its centre of mass, so the mass centre is the
        // transform's position, wherever the colliders lie.
        info.m_startWorldTransform = btTransform(Bt(pose.rotation), Bt(pose.position));
        b.rb = std::make_unique<btRigidBody>(info);
        b.rb->setUserIndex(b.body->slot_);
        b.rb->setUserIndex2(kBodyObject);
        b.rb->setUserIndex3(flags);
        b.rb->setActivationState(DISABLE_DEACTIVATION);
        world->addRigidBody(b.rb.get());
        // Comes after addRigidBody, which gives the body the world's gravity when the flag is not
        // set.
        ApplyGravityFlag(b);
        b.rb->setLinearVelocity(velocity);
        b.rb->setAngularVelocity(spin);
        b.pendingVelocity = {};
        // This drops the old compound and with it this body's pointers to its retired shapes, so
        // they are cleared after it and not before.
        b.compound = std::move(compound);
        retiredShapes.clear();
        b.membersDirty = false;
        b.written = pose;
        b.hasWritten = true;
    }

    void ApplyGravityFlag(BodySlot& b) {
        if (!b.rb) return;
        // The flag keeps later changes of the world's gravity away from the body, but does not
        // clear the value it already holds, so both are set each time.
        if (b.body->UseGravity()) {
            b.rb->setFlags(b.rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            b.rb->setGravity(world->getGravity());
        } else {
            b.rb->setFlags(b.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            b.rb->setGravity(btVector3(0, 0, 0));
        }
    }

    void WriteBack() {
        for (auto& bp : bodies) {
            if (!bp || !bp->live || !bp->rb) continue;
            BodySlot& b = *bp;
            const btTransform& tr = b.rb->getWorldTransform();
            Transform* t = b.body->GetTransform();
            t->SetPosition(Pl(tr.getOrigin()));
            t->SetRotation(Pl(tr.getRotation()));
            // Read back through WorldPose instead of copied from Bullet. Passing through the
            // parent's space can round the numbers, and SyncBody compares exactly, so a copied
            // pose could look like a move from outside.
            b.written = WorldPose(t);
            // The welded colliders moved with it: remember where, so they are not taken as moved.
            for (int m : b.members) {
                Slot& s = *slots[static_cast<std::size_t>(m)];
                if (Welded(s)) s.pose = WorldPose(s.collider->GetTransform());
            }
        }
    }

    // ---------------------------------------------------------------- overlaps

    int SlotOf(const btCollisionObject* o, int childIndex) const {
        // Finds the collider behind a Bullet object: a standalone object carries the slot itself,
        // a body needs the child index of its compound.
        if (o->getUserIndex2() == kStandalone) return o->getUserIndex();
        const int bi = o->getUserIndex();
        if (bi < 0 || bi >= static_cast<int>(bodies.size()) || !bodies[static_cast<std::size_t>(bi)]) return -1;
        const BodySlot& b = *bodies[static_cast<std::size_t>(bi)];
        // The ghost sphere has no children, so a hit on it leads to no collider.
        if (childIndex < 0) return -1;
        for (int m : b.members)
            if (slots[static_cast<std::size_t>(m)]->childIndex == childIndex) return m;
        return -1;
    }

    // Reads the touching pairs out of Bullet into found, one entry for two colliders, sorted by
    // their ids. Transitions relies on that order.
    void Collect() {
        found.clear();
        const int n = dispatcher->getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* mf = dispatcher->getManifoldByIndexInternal(i);
            const int points = mf->getNumContacts();
            // A manifold without points means the bounds overlap but the shapes do not.
            if (points == 0) continue;
            const btCollisionObject* o0 = mf->getBody0();
            const btCollisionObject* o1 = mf->getBody1();
            const btManifoldPoint& first = mf->getContactPoint(0);
            // The child index of the first point names the collider for the whole manifold.
            const int s0 = SlotOf(o0, first.m_index0), s1 = SlotOf(o1, first.m_index1);
            if (s0 < 0 || s1 < 0 || s0 == s1) continue;
            const Slot& a = *slots[static_cast<std::size_t>(s0)];
            const Slot& b = *slots[static_cast<std::size_t>(s1)];
            if (!a.live || !b.live) continue;
            // Colliders on one object do not report each other, and by the next check neither do
            // colliders of one body, such as a trigger around the body's own solids.
            if (a.collider->GetSceneObject() == b.collider->GetSceneObject()) continue;
            if (a.bodySlot >= 0 && a.bodySlot == b.bodySlot) continue;
            const bool trigger = a.trigger || b.trigger;
            if (!trigger && !((a.body && a.body->IsDynamic()) || (b.body && b.body->IsDynamic()))) continue;
            // Distance is negative when shapes overlap. A gap of 0.001 therefore counts as a touch
            // between solids, but not as an overlap with a trigger.
            const float limit = trigger ? kTriggerDepth : kContactSkin;
            // The loop stops at the first point under the limit, whatever the depth of the points
            // after it.
            int deepest = -1;
            for (int p = 0; p < points; ++p)
                if (mf->getContactPoint(p).getDistance() < limit) {
                    deepest = p;
                    break;
                }
            if (deepest < 0) continue;
            const btManifoldPoint& pt = mf->getContactPoint(deepest);
            Pair pair;
            // Bullet's normal points from body 1 toward body 0.
            Vector3 normal0 = Pl(pt.m_normalWorldOnB);
            Vector3 point = Pl(pt.getPositionWorldOnB());
            // With the lower id first, the pair comes out the same whichever way round Bullet
            // lists the two. The normal has to point toward a, so it is turned when the sides
            // swap.
            if (a.id < b.id) {
                pair = {s0, s1, a.id, b.id, trigger, point, normal0};
            } else {
                pair = {s1, s0, b.id, a.id, trigger, point, normal0 * -1.0f};
            }
            found.push_back(pair);
        }
        // Sorting brings entries for the same two colliders together, so that unique keeps one of
        // them, and allows the binary search in Transitions.
        std::sort(found.begin(), found.end(), [](const Pair& x, const Pair& y) {
            return x.idA != y.idA ? x.idA < y.idA : x.idB < y.idB;
        });
        found.erase(std::unique(found.begin(), found.end(),
                                [](const Pair& x, const Pair& y) { return x.idA == y.idA && x.idB == y.idB; }),
                    found.end());
    }

    // Compares the last step's pairs with those just found. With A and B known and B and C found,
    // it notes End for A, Continue for B and Begin for C, and leaves B and C in pairs. Kept pairs
    // are packed toward the front in place, which works because w never passes r.
    void Transitions() {
        notes.clear();
        std::size_t w = 0;
        for (std::size_t r = 0; r < pairs.size(); ++r) {
            Pair p = pairs[r];
            auto it = std::lower_bound(found.begin(), found.end(), p, [](const Pair& x, const Pair& y) {
                return x.idA != y.idA ? x.idA < y.idA : x.idB < y.idB;
            });
            // Matching ids are not enough. A collider that left and came back since the last step,
            // as when it switches between trigger and solid, has a new slot; its old pair ends and
            // a new one begins.
            const bool still = it != found.end() && it->idA == p.idA && it->idB == p.idB && it->a == p.a &&
                               it->b == p.b && it->trigger == p.trigger;
            if (still) {
                p.point = it->point;
                p.normal = it->normal;
                // Marks the entry as already known, so the loop below does not begin it again. The
                // search compares ids only, so its order is unharmed.
                it->a = -1;  // taken
                notes.push_back({p, Phase::Continue});
                pairs[w++] = p;
            } else {
                notes.push_back({p, Phase::End});
            }
        }
        pairs.resize(w);
        for (const Pair& f : found) {
            if (f.a < 0) continue;
            notes.push_back({f, Phase::Begin});
            pairs.push_back(f);
        }
    }

    // Gives the linear velocity of the body, without what its spin adds at the contact point. A
    // collider without a Bullet body counts as still, even if its transform is being moved.
    Vector3 VelocityOfSlot(const Slot& s) const {
        if (!s.body || s.bodySlot < 0) return {};
        const BodySlot& b = *bodies[static_cast<std::size_t>(s.bodySlot)];
        return b.rb ? Pl(b.rb->getLinearVelocity()) : Vector3{};
    }

    // Tells both sides of a pair, each with the other as its partner. Either side may have left or
    // been destroyed by an earlier hook, so that is checked again for each.
    void Tell(const Note& note) {
        for (int side = 0; side < 2; ++side) {
            const int self = side == 0 ? note.pair.a : note.pair.b;
            const int other = side == 0 ? note.pair.b : note.pair.a;
            Slot& s = *slots[static_cast<std::size_t>(self)];
            Slot& o = *slots[static_cast<std::size_t>(other)];
            if (!s.live || !s.life->alive) continue;
            // Goes through life, because collider is already null once the other side has
            // unregistered. A disabled collider is still named in the end event; a destroyed one
            // is given as null.
            Collider* otherCollider = o.life->alive ? static_cast<Collider*>(o.life->object) : nullptr;
            if (note.pair.trigger) {
                TellTrigger(s, otherCollider, note.phase);
            } else {
                Contact c;
                c.collider = otherCollider;
                c.body = (otherCollider && o.live) ? o.body : nullptr;
                // When a touch has ended there is no contact to describe, so point, normal and
                // velocity stay at zero.
                if (note.phase != Phase::End) {
                    c.point = note.pair.point;
                    c.normal = side == 0 ? note.pair.normal : note.pair.normal * -1.0f;
                    // Read after the simulation has run, so the effect of the impact is already in
                    // these velocities.
                    c.relativeVelocity = (o.live ? VelocityOfSlot(o) : Vector3{}) - VelocityOfSlot(s);
                }
                TellContact(s, c, note.phase);
            }
        }
    }

    // Lists who hears about the collider: the components on its own object and, when its body sits
    // on another object, those there too. The comparison keeps components from being told twice
    // when both are the same object.
    void GatherTargets(Slot& s) {
        targets.clear();
        SceneObject* own = s.collider->GetSceneObject();
        for (Component* c : own->Components()) targets.push_back(c);
        if (s.body && s.body->GetSceneObject() != own)
            for (Component* c : s.body->GetSceneObject()->Components()) targets.push_back(c);
    }

    template <class F>
    void Deliver(const char* hook, F&& call) {
        // The list is copied first: a hook may add, remove or destroy components.
        const std::size_t n = targets.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = targets[i];
            // Asked just before each call, because an earlier hook in this round may have
            // destroyed the component.
            if (!c->IsAlive() || c->IsTransform() || !c->IsCreated() || c->destroying_) continue;
            runtime.SafeCall(c, hook, [&] { call(c); });
        }
    }

    void TellTrigger(Slot& s, Collider* other, Phase phase) {
        GatherTargets(s);
        switch (phase) {
            case Phase::Begin: Deliver("trigger begin", [&](Component* c) { c->OnTriggerBegin(other); }); break;
            case Phase::Continue: Deliver("trigger continue", [&](Component* c) { c->OnTriggerContinue(other); }); break;
            case Phase::End: Deliver("trigger end", [&](Component* c) { c->OnTriggerEnd(other); }); break;
        }
    }

    void TellContact(Slot& s, const Contact& contact, Phase phase) {
        GatherTargets(s);
        switch (phase) {
            case Phase::Begin: Deliver("contact begin", [&](Component* c) { c->OnContactBegin(contact); }); break;
            case Phase::Continue: Deliver("contact continue", [&](Component* c) { c->OnContactContinue(contact); }); break;
            case Phase::End: Deliver("contact end", [&](Component* c) { c->OnContactEnd(contact); }); break;
        }
    }

    // Runs one fixed step: scene into Bullet, simulate, results back into the transforms, then the
    // events. Hooks run after WriteBack and Transitions, so they see the moved transforms and a
    // finished pair list.
    void Step(float seconds) {
        Sync();
        for (auto& b : bodies) {
            // Done after Sync, which makes the Bullet bodies these forces were waiting for. A body
            // that still has none keeps its force.
            if (!b || !b->rb || b->pendingForce.SqrMagnitude() == 0.0f) continue;
            b->rb->applyCentralForce(Bt(b->pendingForce));
            b->pendingForce = {};
        }
        // With 0 substeps Bullet takes a single step of exactly this length, without saving up or
        // interpolating time. For 0 seconds the simulation is left out, and the rest works from
        // the contacts Bullet already holds.
        if (seconds > 0) world->stepSimulation(seconds, 0);
        WriteBack();
        Collect();
        Transitions();
        // Colliders that left before this step had their pairs ended just now; those leaving
        // during the events below wait for the next step.
        freeing.swap(deadSlots);
        deadSlots.clear();
        for (const Note& note : notes) Tell(note);
        // Slots are released only after the notes have been told, since the notes refer to them by
        // index.
        for (int i : freeing) {
            slots[static_cast<std::size_t>(i)].reset();
            freeSlots.push_back(i);
        }
        freeing.clear();
        stale = true;  // bodies moved in Bullet; their bounds are not updated yet
    }

    bool CastRay(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask, bool triggers,
                 RayHit* hit);
};

// ---------------------------------------------------------------- ray casts

namespace {
// Keeps the nearest acceptable hit of a ray, filtering by layer, by trigger and by whether the ray
// starts inside.
struct RayCallback final : btCollisionWorld::RayResultCallback {
    PhysicsWorld::Impl& impl;
    Vector3 origin;
    unsigned mask;
    bool triggers;
    int bestSlot = -1;
    Vector3 bestNormal;

    RayCallback(PhysicsWorld::Impl& i, const Vector3& o, unsigned m, bool t) : impl(i), origin(o), mask(m), triggers(t) {}

    // The returned fraction tells Bullet how far along the ray it still needs to look. Returning
    // the current one unchanged ignores a hit and leaves the colliders behind it in reach.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const int index = impl.SlotOf(r.m_collisionObject, child);
        if (index < 0) return m_closestHitFraction;
        auto& s = *impl.slots[static_cast<std::size_t>(index)];
        if (!s.live) return m_closestHitFraction;
        if (s.trigger && !triggers) return m_closestHitFraction;
        const int layer = s.collider->GetSceneObject()->Layer();
        if (!(mask & (1u << layer))) return m_closestHitFraction;
        if (StartsInside(s)) return m_closestHitFraction;
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        bestSlot = index;
        // Bullet may give the normal in the object's own frame, in which case it is rotated into
        // the world.
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        bestNormal = Pl(n.normalized());
        return m_closestHitFraction;
    }

    // Takes the ray's origin into the collider's frame by undoing position and rotation. Scale is
    // left in, because s.size already contains it.
    bool StartsInside(const PhysicsWorld::Impl::Slot& s) const {
        const Pose pose = WorldPose(s.collider->GetTransform());
        const Vector3 centre = pose.position + pose.rotation * Mul(s.collider->Center(), pose.scale);
        const Vector3 local = Quaternion::Inverse(pose.rotation) * (origin - centre);
        return Inside(s.size, local);
    }
};
}  // namespace

bool PhysicsWorld::Impl::CastRay(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                                 bool triggers, RayHit* hit) {
    const Vector3 dir = direction.Normalized();
    // Written as a negated comparison so that a distance that is not a number is refused too,
    // along with zero and negative ones.
    if (dir.SqrMagnitude() == 0.0f || !(maxDistance > 0.0f)) return false;
    // Casts with no change in between share one sync. The bounds are refreshed as well, because
    // Place moves only the transform and the ray test finds its candidates by their bounds.
    if (stale || syncedChanges != Transform::Changes()) {
        Sync();
        world->updateAabbs();
    }
    const float length = std::min(maxDistance, kMaxRay);
    const Vector3 to = origin + dir * length;
    RayCallback cb(*this, origin, static_cast<unsigned>(layerMask), triggers);
    world->rayTest(Bt(origin), Bt(to), cb);
    if (cb.bestSlot < 0) return false;
    if (hit) {
        Slot& s = *slots[static_cast<std::size_t>(cb.bestSlot)];
        hit->collider = s.collider;
        // The fraction counts along the cut length, not maxDistance: with the default 1e30 the ray
        // is 1e5 long, so a fraction of 0.001 means a distance of 100.
        hit->distance = cb.m_closestHitFraction * length;
        hit->point = origin + dir * hit->distance;
        hit->normal = cb.bestNormal;
        hit->transform = s.collider->GetTransform();
    }
    return true;
}

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld(Runtime& runtime) : impl_(std::make_unique<Impl>(runtime)) {
    // The handler keeps this pointer, so the world has to exist for as long as the runtime can run
    // that stage.
    runtime.AddStageHandler(FrameStage::PhysicsStep, [this] { Step(Time::FixedDeltaTime()); });
}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Find() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->FindService<PhysicsWorld>() : nullptr;
}

Vector3 PhysicsWorld::Gravity() const { return Pl(impl_->world->getGravity()); }

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    impl_->world->setGravity(Bt(gravity));
    // Each Bullet body holds its own gravity value, so the new one is handed out again; bodies
    // that do not use gravity stay at zero.
    for (auto& b : impl_->bodies)
        if (b && b->rb) impl_->ApplyGravityFlag(*b);
}

void PhysicsWorld::Step(float seconds) { impl_->Step(seconds); }

bool PhysicsWorld::CastRay(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                           bool triggers, RayHit* hit) {
    return impl_->CastRay(origin, direction, maxDistance, layerMask, triggers, hit);
}

// Counts live records only, as the vector also holds empty entries and colliders waiting for their
// end events.
std::size_t PhysicsWorld::ColliderCount() const {
    std::size_t n = 0;
    for (const auto& s : impl_->slots)
        if (s && s->live) ++n;
    return n;
}

std::size_t PhysicsWorld::PairCount() const { return impl_->pairs.size(); }

void PhysicsWorld::Register(Collider* collider) {
    if (collider->world_) return;
    collider->world_ = this;
    collider->slot_ = impl_->AddCollider(collider);
    // Raised once the world and slot are set, so a listener sees the collider as registered.
    if (!collider->IsTrigger()) solidCollidersChanged_.Raise(collider);
}

void PhysicsWorld::Unregister(Collider* collider) {
    if (collider->world_ != this) return;
    impl_->RemoveCollider(collider->slot_);
    collider->world_ = nullptr;
    collider->slot_ = -1;
    if (!collider->IsTrigger()) solidCollidersChanged_.Raise(collider);
}

void PhysicsWorld::MarkShapeChanged(Collider* collider) {
    if (collider->world_ != this) return;
    auto& s = *impl_->slots[static_cast<std::size_t>(collider->slot_)];
    const bool wasTrigger = s.trigger;
    if (wasTrigger != collider->IsTrigger()) {
        // A trigger and a solid differ in Bullet and in its pairs: it leaves and comes back.
        Unregister(collider);
        Register(collider);
        return;
    }
    s.shapeDirty = true;
    impl_->stale = true;
    // A welded shape sits inside the body's compound, so the whole body has to be rebuilt; for a
    // standalone collider shapeDirty is enough.
    if (s.bodySlot >= 0) impl_->bodies[static_cast<std::size_t>(s.bodySlot)]->membersDirty = true;
}

void PhysicsWorld::Register(RigidBody* body) {
    if (body->world_) return;
    body->world_ = this;
    body->slot_ = impl_->AddBody(body);
}

void PhysicsWorld::Unregister(RigidBody* body) {
    if (body->world_ != this) return;
    // Comes before the fields are cleared, since it needs slot_ and writes the last velocity back
    // to the body.
    impl_->RemoveBody(body->slot_);
    body->world_ = nullptr;
    body->slot_ = -1;
}

void PhysicsWorld::BodyChanged(RigidBody* body) {
    if (body->world_ != this) return;
    auto& b = *impl_->bodies[static_cast<std::size_t>(body->slot_)];
    b.membersDirty = true;
    // Kinematic and dynamic bodies hold their colliders differently.
    impl_->bodiesDirty = true;
    impl_->stale = true;
    // Walks a copy, because Detach erases from b.members.
    for (int m : std::vector<int>(b.members)) impl_->Detach(m);
    if (b.rb) {
        // Carries the speed over to the Bullet body that the next Sync makes. The last line drops
        // it again if the body is no longer dynamic.
        b.pendingVelocity = Pl(b.rb->getLinearVelocity());
        impl_->world->removeRigidBody(b.rb.get());
        b.rb.reset();
    }
    if (!body->IsDynamic()) b.pendingVelocity = {};
}

void PhysicsWorld::BodyPropertiesChanged(RigidBody* body) {
    if (body->world_ != this) return;
    auto& b = *impl_->bodies[static_cast<std::size_t>(body->slot_)];
    b.membersDirty = true;  // the next sync remakes it with the new mass and gravity
    impl_->stale = true;
}

Vector3 PhysicsWorld::VelocityOf(const RigidBody* body) const {
    if (body->world_ != this || body->IsKinematic()) return {};
    const auto& b = *impl_->bodies[static_cast<std::size_t>(body->slot_)];
    // Before the Bullet body exists the pending velocity answers, so a value just set can be read
    // back at once.
    return b.rb ? Pl(b.rb->getLinearVelocity()) : b.pendingVelocity;
}

void PhysicsWorld::SetVelocityOf(RigidBody* body, const Vector3& v) {
    if (body->world_ != this || body->IsKinematic()) return;
    auto& b = *impl_->bodies[static_cast<std::size_t>(body->slot_)];
    if (b.rb) b.rb->setLinearVelocity(Bt(v));
    else b.pendingVelocity = v;
}

void PhysicsWorld::AddForceTo(RigidBody* body, const Vector3& force, int mode) {
    if (body->world_ != this || body->IsKinematic()) return;
    auto& b = *impl_->bodies[static_cast<std::size_t>(body->slot_)];
    // The same lower limit as in RebuildBody, so forces are converted with the mass Bullet will
    // use, and the division below never meets zero.
    const float mass = std::max(body->Mass(), 1e-4f);
    if (!b.rb) {
        // Joined since the last step: its Bullet body is made at the next one.
        switch (static_cast<ForceMode>(mode)) {
            // Forces wait for Step, while impulses turn into velocity at once. With mass 2, an
            // acceleration of 3 is stored as a force of 6, and an impulse of 10 adds 5 to the
            // velocity.
            case ForceMode::Force: b.pendingForce = b.pendingForce + force; break;
            case ForceMode::Acceleration: b.pendingForce = b.pendingForce + force * mass; break;
            case ForceMode::Impulse: b.pendingVelocity = b.pendingVelocity + force * (1.0f / mass); break;
            case ForceMode::VelocityChange: b.pendingVelocity = b.pendingVelocity + force; break;
        }
        return;
    }
    switch (static_cast<ForceMode>(mode)) {
        // Bullet clears applied forces after a step, so a lasting push has to be added again for
        // each one; the impulse and velocity modes take effect immediately.
        case ForceMode::Force: b.rb->applyCentralForce(Bt(force)); break;
        case ForceMode::Acceleration: b.rb->applyCentralForce(Bt(force * mass)); break;
        case ForceMode::Impulse: b.rb->applyCentralImpulse(Bt(force)); break;
        case ForceMode::VelocityChange: b.rb->setLinearVelocity(b.rb->getLinearVelocity() + Bt(force)); break;
    }
}

// ---------------------------------------------------------------- Physics

bool Physics::CastRay(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask, bool triggers,
                      RayHit* hit) {
    PhysicsWorld* w = PhysicsWorld::Find();
    // Without a physics world the cast meets nothing, and hit is left as it was.
    return w && w->CastRay(origin, direction, maxDistance, layerMask, triggers, hit);
}

Vector3 Physics::Gravity() {
    if (Runtime* rt = Runtime::Current()) return rt->Service<PhysicsWorld>().Gravity();
    // The same value Impl's constructor sets, so the answer without a runtime matches a new world.
    return {0, -9.81f, 0};
}

void Physics::SetGravity(const Vector3& gravity) {
    // Without a current runtime the new value is dropped, not remembered for a later one.
    if (Runtime* rt = Runtime::Current()) rt->Service<PhysicsWorld>().SetGravity(gravity);
}

}  // namespace Platform
