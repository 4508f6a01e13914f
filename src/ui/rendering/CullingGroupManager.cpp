/*
 * Connects the scene's static members to a culling group and passes its visibility changes on to
 * them. Initialising finds the members, builds one sphere for each and subscribes to the group;
 * from then on an event's index selects the member to notify. The member lists are static and
 * shared between managers, while each manager owns its own group. Sphere order and list order must
 * therefore stay the same.
 */
#include "ui/rendering/CullingGroupManager.h"

#include <algorithm>

#include "platform/Reset.h"
#include "platform/Runtime.h"
#include "platform/graphics/Camera.h"
#include "platform/reflection/Registry.h"

PLATFORM_REGISTER(CullingGroupManager, InitialisationObject, );

CullingGroupManager::StaticState& CullingGroupManager::Statics() {
    static StaticState state;
    // A static local is initialised once, so the reset hook is added on the first call only,
    // however often the state is asked for.
    static const bool registered = Platform::ResetRegistry::Add([] { state = StaticState{}; });
    (void)registered;
    return state;
}

void CullingGroupManager::RegisterDynamicCullingMember(IDynamicMember* member) {
    if (member == nullptr) return;
    auto& members = Statics()._dynamicMembers;
    if (std::find(members.begin(), members.end(), member) == members.end()) members.emplace_back(member);
}

void CullingGroupManager::UnRegisterDynamicCullingMember(IDynamicMember* member) {
    if (member == nullptr) return;
    std::erase(Statics()._dynamicMembers, member);
}

void CullingGroupManager::OnCreate() {
    InitialisationObject::OnCreate();
    _camera.Reset(Platform::Camera::Main());
}

void CullingGroupManager::startInitialising() {
    _currentState = InitialisationState::INITIALISING;

    StaticState& s = Statics();
    // The search below finds the members afresh, so entries left by an earlier manager would
    // otherwise appear twice.
    s._staticMembers.clear();
    for (IStaticMember* m : Platform::Runtime::Get().FindObjectsOfType<IStaticMember>()) s._staticMembers.emplace_back(m);

    _group = std::make_unique<Platform::CullingGroup>();
    _group->SetTargetCamera(Platform::Camera::Main());

    // A copy: a member's own hook may change the shared list.
    const std::vector<Platform::Ref<IStaticMember>> members = s._staticMembers;
    std::vector<Platform::BoundingSphere> spheres;
    spheres.reserve(members.size());
    for (const auto& ref : members) {
        IStaticMember* m = ref.Get();
        if (m == nullptr) {
            // An empty sphere holds the place of a member that has gone, perhaps through an
            // earlier member's OnInvisible. With three members and the second gone, the third
            // still has index 2 in both lists.
            spheres.push_back({});
            continue;
        }
        spheres.push_back({m->_pCullingPosition(), m->_pCullingRadius()});
        // Members start hidden, so one in view shows again only when the group reports that it has
        // become visible.
        m->OnInvisible();
    }
    _group->SetBoundingSpheres(std::move(spheres));
    _group->SetBoundingSphereCount(static_cast<int>(members.size()));
    // The callback captures this manager, so the group must not outlive it; OnDestroy disposes of
    // the group.
    _group->SetStateChangedCallback([this](const Platform::CullingGroupEvent& e) { OnStateChanged(e); });

    _currentState = InitialisationState::FINISHED;
}

void CullingGroupManager::OnStateChanged(const Platform::CullingGroupEvent& event) {
    // Another manager may have replaced or emptied the shared list since this group was made.
    const auto& members = Statics()._staticMembers;
    if (event.index < 0 || static_cast<std::size_t>(event.index) >= members.size()) return;
    IStaticMember* member = members[static_cast<std::size_t>(event.index)].Get();
    if (member == nullptr) return;
    if (event.hasBecomeVisible) {
        member->OnVisible();
    } else if (event.hasBecomeInvisible) {
        member->OnInvisible();
    }
}

void CullingGroupManager::OnDestroy() {
    InitialisationObject::OnDestroy();
    if (_group) {
        _group->Dispose();
        _group.reset();
    }
    StaticState& s = Statics();
    // The lists are shared, so this empties them for other managers as well; their later events
    // then fail the range check in OnStateChanged.
    s._staticMembers.clear();
    s._dynamicMembers.clear();
}
