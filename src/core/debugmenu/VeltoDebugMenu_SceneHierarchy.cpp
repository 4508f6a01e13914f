/*
 * Lets the user walk through the loaded scenes as a page of buttons. Without a current object the
 * page lists the root objects; with one it offers an active switch, a way up, the children and the
 * components. SetCurrentObject moves between objects, then renames the page, remakes its buttons
 * and recalculates sizes. A press on a component loads it into a single reused component page and
 * opens that. Objects are held by weak references and checked at each press, because the scene can
 * change while the page is open.
 */
#include "core/debugmenu/VeltoDebugMenu_SceneHierarchy.h"

#include <algorithm>
#include <cctype>

#include "core/scene/SceneObjectExtensions.h"
#include "core/debugmenu/VeltoDebugMenuButton.h"
#include "core/debugmenu/VeltoDebugMenuManager.h"
#include "platform/Reset.h"
#include "platform/Runtime.h"
#include "platform/Scene.h"
#include "platform/assets/LoadedAssets.h"
#include "platform/reflection/Registry.h"

namespace {

// Invariant case folding, so the order does not change with the device's language.
bool LessIgnoringCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // The casts are needed because tolower is undefined for negative values, which a plain
        // char can hold for non-ASCII bytes.
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

// One list shared by all pages of this class, emptied by the reset hook that is added on first
// use.
std::vector<Platform::Ref<Platform::SceneObject>>& VeltoDebugMenu_SceneHierarchy::_rootObjects() {
    static std::vector<Platform::Ref<Platform::SceneObject>> roots;
    static const bool registered = Platform::ResetRegistry::Add([] { roots.clear(); });
    (void)registered;
    return roots;
}

// The base is initialised before the members, so it takes its copy of menuName before the string
// is moved into _menuName.
VeltoDebugMenu_SceneHierarchy::VeltoDebugMenu_SceneHierarchy(std::string menuName)
    : VeltoDebugMenu(menuName, false),
      _menuName(std::move(menuName)),
      _componentMenu(std::make_shared<VeltoDebugMenu_SystemObject>("COMPONENT")) {}

void VeltoDebugMenu_SceneHierarchy::SetCurrentObject(Platform::Transform* obj) {
    // A destroyed object counts as none, and none means the list of roots.
    if (obj != nullptr && !obj->IsAlive()) obj = nullptr;
    if (obj == _currObj.Get()) return;
    _currObj.Reset(obj);
    RefreshMenuName();
    RefreshButtons();
    RecalculateSizes();
}

void VeltoDebugMenu_SceneHierarchy::OnCurrentObjectChanged() {
    RefreshMenuName();
    RefreshButtons();
    RecalculateSizes();
}

void VeltoDebugMenu_SceneHierarchy::ViewComponent(Platform::Component* comp) {
    Platform::Transform* current = _currObj.Get();
    // The browsed object is needed too, as its full name begins the title of the component page.
    if (!Platform::IsAlive(comp) || current == nullptr) return;
    _componentMenu->Reset();
    _componentMenu->SetTarget(Extensions::GetFullName(*current->GetSceneObject()) + "/" + comp->TypeName(),
                              Platform::Registry::TypeOf(*comp), comp);
    if (VeltoDebugMenuManager* m = VeltoDebugMenuManager::_pInstance()) m->NavigateTo(_componentMenu);
}

std::string VeltoDebugMenu_SceneHierarchy::GetActiveStateButtonLabel(const Platform::SceneObject* obj) {
    return (Platform::IsAlive(obj) && obj->ActiveSelf()) ? BUTTON_LABEL_ON : BUTTON_LABEL_OFF;
}

void VeltoDebugMenu_SceneHierarchy::RefreshRootObjects() {
    std::vector<Platform::Ref<Platform::SceneObject>> found;
    Platform::Runtime* rt = Platform::Runtime::Current();
    if (rt != nullptr) {
        rt->ForEachObject(true, [&](Platform::SceneObject* o) {
            const Platform::HideFlags flags = Platform::GetHideFlags(*o);
            if (flags == Platform::HideFlags::NotEditable || flags == Platform::HideFlags::HideAndDontSave) return true;
            const Platform::Scene* scene = o->GetScene();
            // Only objects without a parent are gathered; the rest are reached through the child
            // buttons. Without a runtime the list comes out empty.
            if (scene != nullptr && scene->IsLoaded() && o->ParentObject() == nullptr) found.emplace_back(o);
            return true;
        });
    }
    // Objects whose names differ only in case, or not at all, keep the order in which they were
    // visited.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return LessIgnoringCase(a->Name(), b->Name());
    });
    _rootObjects() = std::move(found);
}

void VeltoDebugMenu_SceneHierarchy::RefreshMenuName() {
    // Starts from the fixed name each time, so the names of objects browsed earlier do not pile up
    // in the title.
    _debugMenuName = _menuName;
    if (Platform::Transform* current = _currObj.Get())
        _debugMenuName += ": " + Extensions::GetFullName(*current->GetSceneObject());
}

void VeltoDebugMenu_SceneHierarchy::AddMyButton(const std::shared_ptr<VeltoDebugMenuButton>& button) {
    if (!button) return;
    // The page keeps its own record of what it added, so RemoveMyButtons can take those out and
    // leave other buttons on the page alone.
    if (std::find(_myButtons.begin(), _myButtons.end(), button) == _myButtons.end()) _myButtons.push_back(button);
    AddButton(button);
}

void VeltoDebugMenu_SceneHierarchy::RemoveMyButtons() {
    for (const auto& b : _myButtons) RemoveButton(b);
    _myButtons.clear();
}

void VeltoDebugMenu_SceneHierarchy::AddObjectButton(Platform::Transform* obj) {
    if (!Platform::IsAlive(obj)) return;
    // The page holds the button and the button holds this action, so a strong pointer to the page
    // would form a cycle that never frees either.
    WeakRef self = _pWeak();
    Platform::Ref<Platform::Transform> target(obj);
    AddMyButton(std::make_shared<VeltoDebugMenuButton>(*this, obj->Name(), [self, target] {
        auto* page = self.As<VeltoDebugMenu_SceneHierarchy>();
        // An object destroyed since the buttons were made is not browsed into.
        if (page && target) page->SetCurrentObject(target.Get());
    }));
}

void VeltoDebugMenu_SceneHierarchy::AddComponentButton(Platform::Component* comp) {
    if (!Platform::IsAlive(comp)) return;
    WeakRef self = _pWeak();
    Platform::Ref<Platform::Component> target(comp);
    AddMyButton(std::make_shared<VeltoDebugMenuButton>(*this, "# " + comp->TypeName(), [self, target] {
        auto* page = self.As<VeltoDebugMenu_SceneHierarchy>();
        // The browsed object may be gone although the component's button is still there, so it is
        // checked along with the target.
        if (page && target && page->_pCurrObj()) page->ViewComponent(target.Get());
    }));
}

void VeltoDebugMenu_SceneHierarchy::RefreshButtons() {
    RemoveMyButtons();
    WeakRef self = _pWeak();
    Platform::Transform* current = _currObj.Get();
    if (current != nullptr) {
        Platform::Ref<Platform::SceneObject> object(current->GetSceneObject());
        // The label is a function, so the refresh that follows a press reads the new active state
        // and the text flips.
        AddMyButton(std::make_shared<VeltoDebugMenuButton>(
            *this, std::function<std::string()>([object] { return GetActiveStateButtonLabel(object.Get()); }),
            [object] {
                if (Platform::SceneObject* o = object.Get()) o->SetActive(!o->ActiveSelf());
            }));
        AddMyButton(std::make_shared<VeltoDebugMenuButton>(*this, PARENT_BUTTON_LABEL, [self] {
            auto* page = self.As<VeltoDebugMenu_SceneHierarchy>();
            if (!page) return;
            Platform::Transform* at = page->_pCurrObj();
            if (at == nullptr) return;  // the browsed object is gone
            // A null parent leads back to the list of roots.
            page->SetCurrentObject(at->Parent());
        }));
        // Copied: a component's creation could reorder the lists while buttons are made.
        const std::vector<Platform::Transform*> children = current->Children();
        for (Platform::Transform* child : children) AddObjectButton(child);
        const std::vector<Platform::Component*> components = current->GetSceneObject()->Components();
        for (Platform::Component* comp : components) AddComponentButton(comp);
        // The roots are listed only when no object is being browsed.
        return;
    }
    // This is the list gathered when the page was last shown; going back up does not gather it
    // anew. Roots destroyed since then are skipped below.
    const auto roots = _rootObjects();
    for (const auto& root : roots)
        if (Platform::SceneObject* o = root.Get()) AddObjectButton(o->GetTransform());
}

void VeltoDebugMenu_SceneHierarchy::OnPreShow() {
    // The roots come first because RefreshButtons reads them, and the base class runs last so that
    // it meets the finished buttons.
    RefreshRootObjects();
    RefreshButtons();
    VeltoDebugMenu::OnPreShow();
}
