#pragma once
#include <memory>
#include <optional>
#include <string>

#include "core/debugmenu/VeltoDebugMenu.h"
#include "persistence/SaveDataFacade.h"
#include "persistence/SaveDataGroup.h"
#include "platform/gui/GuiStyle.h"
#include "platform/math/Rect.h"

namespace VeltoEngine::SaveData {

// "SAVE DATA FACADE": a page per group, the global one first, made anew at each showing.
class SaveDataFacade::DebugMenu : public VeltoDebugMenu {
public:
    DebugMenu();
    void OnPreShow() override;

private:
    void CreateGroupMenus();
};

// One group: its entries as the info text, save, load, delete all, and a page per listed key.
// "Delete All" leaves the group locked for the rest of the run, so a save on close cannot write
// the deleted values back.
class SaveDataGroup::DebugMenu : public VeltoDebugMenu {
public:
    explicit DebugMenu(std::shared_ptr<SaveDataGroup> group);
    void OnPreShow() override;

    std::shared_ptr<SaveDataGroup> _group;

private:
    void AddButtons();
};

// One key: its entry, an editable value with "Set" and "Cancel", "Delete" and a lock toggle.
// "Set" and "Delete" leave the key locked, so the game cannot overwrite what was set by hand.
class SaveDataGroup::DebugMenu_Key : public VeltoDebugMenu {
public:
    DebugMenu_Key(std::shared_ptr<SaveDataGroup> group, KeyDataPtr keyData);
    void OnPreShow() override;

    std::shared_ptr<SaveDataGroup> _group;
    KeyDataPtr _keyData;
    std::optional<std::string> _serialized;
    std::string _valueStrInput;

private:
    void DrawInfoArea(const Platform::Rect& contentRect, Platform::GuiStyle& infoTextStyle);
    const ValueTypeData* TypeData() const;
    void OnSet();
    void OnCancel();
    void OnDelete();
    void RefreshLockText();
};

}  // namespace VeltoEngine::SaveData
