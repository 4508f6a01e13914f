/*
 * Lets a user drill into an engine object through reflection, one level per press. Three parallel
 * stacks hold the label, declared type and TargetPath of the levels opened, and the page shows
 * whatever is on top. SetTarget, SetTargetPrevious and Reset change the stacks together and then
 * call OnTargetChanged, which rebuilds name, buttons and text. The inspected value isn't stored:
 * _pCurrentTarget walks to it again from the root handle. Buttons carry a weak reference to the
 * page and a path one step longer, so a press leads back into SetTarget.
 */
#include "core/debugmenu/VeltoDebugMenu_SystemObject.h"

#include <algorithm>

#include "core/data/ReflectionExtensions.h"
#include "core/debugmenu/VeltoDebugMenuButton.h"

namespace {

// A reference stands for the object it points at; the inspector looks through it.
Platform::Value LookThrough(const Platform::Value& v) {
    // A none or untyped value passes through unchanged, so callers still have to test the result.
    if (v && v.Type() && v.Type()->IsReference()) return v.Deref();
    return v;
}

}  // namespace

Platform::Value VeltoDebugMenu_SystemObject::TargetPath::Resolve() const {
    Platform::Value v = Platform::Value::OfObject(root.Get());
    // References are followed before a step is applied but not after the last one, which is why
    // _pCurrentTarget looks through the result once more. Steps {"items", 2} read the field items
    // and then its element 2.
    for (const Step& step : steps) {
        v = LookThrough(v);
        if (!v) return {};
        // The index was recorded when the button was built, and the list may have shrunk since:
        // index 3 of a list now 3 long gives none.
        if (const auto* index = std::get_if<int>(&step)) {
            // Checked first: reading past the end is misuse and throws.
            if (!Extensions::IsArrayOrList(v) || *index < 0 ||
                static_cast<std::size_t>(*index) >= Extensions::GetArrayOrListSize(v))
                return {};
            v = Extensions::GetArrayOrListElement(v, *index);
        } else {
            const std::string& name = std::get<std::string>(step);
            // Looked up on the type the value has now, which may differ from the one that offered
            // the button.
            if (!v.Type() || !v.Type()->FindField(name)) return {};
            v = Extensions::GetFieldOrProperty(v, name);
        }
    }
    return v;
}

VeltoDebugMenu_SystemObject::VeltoDebugMenu_SystemObject(std::string menuName)
    : VeltoDebugMenu(std::move(menuName), false) {
    // Captured weakly instead of this, so the text function can still answer when the page is
    // gone.
    WeakRef self = _pWeak();
    AddInfoTextFunction(
        [self] {
            auto* page = self.As<VeltoDebugMenu_SystemObject>();
            return page ? page->GetInfoText() : std::string("null");
        },
        true);
}

std::string VeltoDebugMenu_SystemObject::_pCurrentPath() const {
    return _pathStack.empty() ? std::string() : _pathStack.back();
}

const Platform::TypeInfo* VeltoDebugMenu_SystemObject::_pCurrentType() const {
    return _typeStack.empty() ? nullptr : _typeStack.back();
}

Platform::Value VeltoDebugMenu_SystemObject::_pCurrentTarget() const {
    if (_targetStack.empty()) return {};
    return LookThrough(_targetStack.back().Resolve());
}

void VeltoDebugMenu_SystemObject::Reset() {
    // The three stacks must keep the same length, because the top of each describes the same
    // level.
    _pathStack.clear();
    _typeStack.clear();
    _targetStack.clear();
    OnTargetChanged();
}

void VeltoDebugMenu_SystemObject::SetTarget(const std::string& path, const Platform::TypeInfo* type,
                                            Platform::Object* target) {
    SetTarget(path, type, TargetPath{Platform::Ref<Platform::Object>(target), {}});
}

void VeltoDebugMenu_SystemObject::SetTarget(const std::string& path, const Platform::TypeInfo* type, TargetPath target) {
    // Compared by path alone, so showing another object under the same path needs a Reset first.
    // An empty path on an empty page is ignored too.
    if (path == _pCurrentPath()) return;
    // Copied before the rebuild, since the caller's string can belong to the pressed button, which
    // RefreshButtons removes.
    _pathStack.push_back(path);
    _typeStack.push_back(type);
    _targetStack.push_back(std::move(target));
    OnTargetChanged();
}

void VeltoDebugMenu_SystemObject::SetTargetPrevious() {
    if (_pathStack.empty()) return;
    _pathStack.pop_back();
    _typeStack.pop_back();
    _targetStack.pop_back();
    OnTargetChanged();
}

void VeltoDebugMenu_SystemObject::OnTargetChanged() {
    // Sizes are recalculated last, once name, buttons and text are all new.
    RefreshMenuName();
    RefreshButtons();
    RefreshText();
    RecalculateSizes();
}

std::string VeltoDebugMenu_SystemObject::GetInfoText() {
    const Platform::Value v = _pCurrentTarget();
    _infoTextBuilder.clear();
    if (!v) {
        _infoTextBuilder = "null";
    } else {
        // Objects (components) as their object's name and type.
        _infoTextBuilder = v.ToString();
    }
    return _infoTextBuilder;
}

void VeltoDebugMenu_SystemObject::RefreshMenuName() {
    const std::string path = _pCurrentPath();
    if (path.empty()) {
        _debugMenuName.clear();
        return;
    }
    _debugMenuName = path;
    // Shows the declared type, not the one found at run time: a field declared as T reads
    // "root.field (T)".
    if (const Platform::TypeInfo* type = _pCurrentType()) _debugMenuName += " (" + type->Name() + ")";
}

void VeltoDebugMenu_SystemObject::AddMyButton(const std::shared_ptr<VeltoDebugMenuButton>& button) {
    if (!button) return;
    // Recorded so that the next rebuild can take it off again; a button added twice is recorded
    // once.
    if (std::find(_myButtons.begin(), _myButtons.end(), button) == _myButtons.end()) _myButtons.push_back(button);
    AddButton(button);
}

void VeltoDebugMenu_SystemObject::RemoveMyButtons() {
    // Buttons that did not come through AddMyButton stay on the page.
    for (const auto& b : _myButtons) RemoveButton(b);
    _myButtons.clear();
}

void VeltoDebugMenu_SystemObject::RefreshButtons() {
    RemoveMyButtons();
    WeakRef self = _pWeak();
    // Offered from the second level on, so going back stops at the first object.
    if (_pathStack.size() > 1) {
        AddMyButton(std::make_shared<VeltoDebugMenuButton>(*this, std::string("<--"), [self] {
            if (auto* page = self.As<VeltoDebugMenu_SystemObject>()) page->SetTargetPrevious();
        }));
    }
    const Platform::Value current = _pCurrentTarget();
    if (!current || !current.Type()) return;

    const std::string path = _pCurrentPath();
    // Refers into the stack and is good only until a level is pushed or popped; the buttons take
    // copies through next.
    const TargetPath& at = _targetStack.back();
    const Platform::TypeInfo* declared = _pCurrentType();

    if (Extensions::IsArrayOrList(current)) {
        // A field declared as something more general may hold a list, and then the list's own type
        // supplies the element type.
        const Platform::TypeInfo& listType = (declared && declared->IsArrayOrList()) ? *declared : *current.Type();
        const Platform::TypeInfo* elementType = Extensions::GetArrayOrListElementType(listType);
        const std::size_t count = Extensions::GetArrayOrListSize(current);
        for (std::size_t i = 0; i < count; ++i) {
            const int index = static_cast<int>(i);
            TargetPath next = at;
            next.steps.emplace_back(index);
            const std::string nextPath = path + "[" + std::to_string(index) + "]";
            AddMyButton(std::make_shared<VeltoDebugMenuButton>(
                *this, "Element " + std::to_string(index), [self, nextPath, elementType, next] {
                    if (auto* page = self.As<VeltoDebugMenu_SystemObject>()) page->SetTarget(nextPath, elementType, next);
                }));
        }
    } else if (!current.Type()->IsPrimitive()) {
        // Taken from the run-time type, so a field declared as a base class also lists what the
        // derived type reports. Primitives have nothing below them and get no buttons.
        for (const Platform::MemberInfo* field : current.Type()->Fields()) {
            TargetPath next = at;
            next.steps.emplace_back(field->Name());
            const std::string nextPath = path + "." + field->Name();
            const Platform::TypeInfo* fieldType = &field->Type();
            AddMyButton(std::make_shared<VeltoDebugMenuButton>(
                *this, field->Name(), [self, nextPath, fieldType, next] {
                    if (auto* page = self.As<VeltoDebugMenu_SystemObject>()) page->SetTarget(nextPath, fieldType, next);
                }));
        }
    }

    // The cast gives null for an object that isn't an ITarget. Its buttons go through AddMyButton,
    // so they disappear with the rest at the next rebuild.
    if (auto* target = dynamic_cast<ITarget*>(current.ReferencedObject())) {
        target->OnRefreshButtons([this](const std::shared_ptr<VeltoDebugMenuButton>& b) { AddMyButton(b); }, *this);
    }
}
