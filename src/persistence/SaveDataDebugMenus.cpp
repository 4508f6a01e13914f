/*
 * Builds debug pages on three levels: a list of groups, a page per group with its serialized text
 * and its actions, and a page per key to edit, delete or lock one value. The first two make their
 * buttons anew at each showing and so follow the current groups and keys, while a key's page makes
 * its buttons once and rereads its texts. Changes made here lift a debug lock, alter the data and
 * then set the lock. Pages share ownership of the group and key data they show.
 */
#include "persistence/SaveDataDebugMenus.h"

#include "core/debugmenu/VeltoDebugMenuButton.h"
#include "platform/Log.h"
#include "platform/gui/Gui.h"

namespace VeltoEngine::SaveData {
namespace {
// Presses run inside the page's drawing loop: actions reach their page weakly.
template <class Page>
std::function<void()> OnPage(VeltoDebugMenu& page, void (Page::*action)()) {
    // If the page is gone when the action runs, the press does nothing.
    VeltoDebugMenu::WeakRef self = page._pWeak();
    return [self, action] {
        if (Page* p = self.As<Page>()) (p->*action)();
    };
}
}  // namespace

// --- the facade's page ---

SaveDataFacade::DebugMenu::DebugMenu() : VeltoDebugMenu(DEBUG_MENU_TITLE, false) {}

void SaveDataFacade::DebugMenu::OnPreShow() {
    VeltoDebugMenu::OnPreShow();
    // Without this, each showing would add the same group buttons once more.
    RemoveAllButtons();
    CreateGroupMenus();
}

void SaveDataFacade::DebugMenu::CreateGroupMenus() {
    // A null page means that none could be made; that group gets no button and the others are
    // still listed.
    if (std::shared_ptr<VeltoDebugMenu> page = SaveDataFacade::_pGlobalData()->CreateDebugMenu())
        AddButton(std::make_shared<VeltoDebugMenuButton>(*this, page));
    for (const auto& group : SaveDataFacade::_pExternalGroups())
        if (std::shared_ptr<VeltoDebugMenu> page = group->CreateDebugMenu())
            AddButton(std::make_shared<VeltoDebugMenuButton>(*this, page));
}

// --- a group's page ---

std::shared_ptr<VeltoDebugMenu> SaveDataGroup::CreateDebugMenu() {
    // lock() gives null when no shared pointer owns the group, where shared_from_this() would
    // throw; the case is logged instead.
    std::shared_ptr<SaveDataGroup> self = weak_from_this().lock();
    if (!self) {
        Platform::Log::Error(_pLogTag() + "CreateDebugMenu: The group is not held by a shared pointer");
        return nullptr;
    }
    return std::make_shared<DebugMenu>(std::move(self));
}

// The base is initialised before the members, so the id is read before the pointer is moved from.
SaveDataGroup::DebugMenu::DebugMenu(std::shared_ptr<SaveDataGroup> group)
    : VeltoDebugMenu(group->_pGroupId(), false), _group(std::move(group)) {}

void SaveDataGroup::DebugMenu::OnPreShow() {
    VeltoDebugMenu::OnPreShow();
    RemoveAllButtons();
    AddButtons();
}

void SaveDataGroup::DebugMenu::AddButtons() {
    // The actions capture this copy instead of the page, so they keep the group alive and do not
    // depend on the page.
    const std::shared_ptr<SaveDataGroup> group = _group;
    AddInfoTextFunction([group] { return group->Serialize(); }, true);
    AddButton(std::make_shared<VeltoDebugMenuButton>(*this, std::string("Save"), [group] { group->Save(); }));
    AddButton(std::make_shared<VeltoDebugMenuButton>(*this, std::string("Load"), [group] { group->Load(); }));
    AddButton(std::make_shared<VeltoDebugMenuButton>(*this, std::string("Delete All"), [group] {
        // The lock is lifted only for the deletion. Afterwards it is set whatever it was before,
        // so an unlocked group ends up locked.
        group->_isDebugLocked = false;
        group->DeleteAll();
        group->_isDebugLocked = true;
    }));
    // Runs over a copy, so the loop stays valid even if the group's list changes meanwhile.
    for (const KeyDataPtr& kd : std::vector<KeyDataPtr>(group->_pKeyDataList()))
        AddButton(std::make_shared<VeltoDebugMenuButton>(*this, std::make_shared<DebugMenu_Key>(group, kd)));
}

// --- a key's page ---

SaveDataGroup::DebugMenu_Key::DebugMenu_Key(std::shared_ptr<SaveDataGroup> group, KeyDataPtr keyData)
    : VeltoDebugMenu(keyData->_key, false), _group(std::move(group)), _keyData(std::move(keyData)) {
    VeltoDebugMenu::WeakRef self = _pWeak();
    AddInfoAreaFunction([self](const Platform::Rect& contentRect, Platform::GuiStyle& style) {
        if (auto* page = self.As<DebugMenu_Key>()) page->DrawInfoArea(contentRect, style);
    });
    AddButton(std::make_shared<VeltoDebugMenuButton>(*this, std::string("Delete"), OnPage(*this, &DebugMenu_Key::OnDelete)));
    // The toggle needs only the key data, not the page. Its text names what a press will do, so a
    // locked key shows "Unlock".
    const KeyDataPtr kd = _keyData;
    AddButton(std::make_shared<VeltoDebugMenuButton>(
        *this, std::function<std::string()>([kd] { return std::string(kd->_isDebugLocked ? "Unlock" : "Lock"); }),
        [kd] { kd->_isDebugLocked = !kd->_isDebugLocked; }));
}

const SaveDataGroup::ValueTypeData* SaveDataGroup::DebugMenu_Key::TypeData() const {
    // Null when the value type has no entry; the callers then neither read nor write the value.
    return GetValueTypeData(_keyData->_valueType);
}

void SaveDataGroup::DebugMenu_Key::OnPreShow() {
    VeltoDebugMenu::OnPreShow();
    // This text is a snapshot: a value that changes while the page is open does not show until the
    // text is read again.
    _serialized = _group->SerializeEntry(_keyData->_key);
    if (const ValueTypeData* data = TypeData()) _valueStrInput = _group->GetValue(_keyData->_key, data).value_or("");
}

void SaveDataGroup::DebugMenu_Key::DrawInfoArea(const Platform::Rect& contentRect, Platform::GuiStyle& infoTextStyle) {
    const std::string label = _serialized.value_or("");
    Platform::GuiLayout::Label(label, &infoTextStyle);
    // The layout has no text field: reserve its line and draw it there, below the label.
    const float labelHeight = infoTextStyle.CalcSize(label).y;
    const float fieldHeight = infoTextStyle.CalcSize("Ag").y + 8.0f;
    // The field returns the edited text, which has to be kept for the next drawing or typing would
    // be lost.
    _valueStrInput = Platform::Gui::TextField(Platform::Rect(0.0f, labelHeight, contentRect.width, fieldHeight),
                                              _valueStrInput);
    Platform::GuiLayout::Space(fieldHeight);
    Platform::GuiLayout::BeginHorizontal();
    // Both buttons are drawn and the row is closed before either action runs, so the layout calls
    // stay paired.
    const bool set = Platform::GuiLayout::Button("Set");
    const bool cancel = Platform::GuiLayout::Button("Cancel");
    Platform::GuiLayout::EndHorizontal();
    if (set) OnSet();
    if (cancel) OnCancel();
}

void SaveDataGroup::DebugMenu_Key::OnSet() {
    const ValueTypeData* data = TypeData();
    if (!data) return;
    // The lock is lifted for this write and set right after it, so an edited key ends up locked
    // even if it was unlocked before.
    _keyData->_isDebugLocked = false;
    _group->SetValue(_keyData->_key, _valueStrInput, data);
    _keyData->_isDebugLocked = true;
    // Read back from the group, so the label shows what is really held and not what was typed.
    _serialized = _group->SerializeEntry(_keyData->_key);
    RefreshLockText();
}

void SaveDataGroup::DebugMenu_Key::OnCancel() {
    // Drops the typed text and refills the field from the group; the stored value and the lock
    // stay as they are.
    if (const ValueTypeData* data = TypeData()) _valueStrInput = _group->GetValue(_keyData->_key, data).value_or("");
}

void SaveDataGroup::DebugMenu_Key::OnDelete() {
    // The key stays listed, locked and without a value, so the game cannot write it again this
    // run; the next start drops it because its value is missing.
    _keyData->_isDebugLocked = false;
    // The removal and the adding back belong to one list change, so both must stay between the
    // Begin and End calls.
    _group->BeginKeyListChange();
    _group->DeleteKey(_keyData->_key);
    // Added back only if the deletion took the key off the list, which avoids a second entry. The
    // page's own pointer keeps the key data alive in between.
    if (!_group->IsKeyListed(_keyData->_key)) _group->AddKeyData(_keyData);
    _group->EndKeyListChange();
    _keyData->_isDebugLocked = true;
    RefreshLockText();
}

void SaveDataGroup::DebugMenu_Key::RefreshLockText() {
    // The toggle's text is otherwise computed only at showing and at its own press.
    for (const auto& button : ButtonList(_debugMenuButtons)) button->RefreshButtonText();
}

}  // namespace VeltoEngine::SaveData
