#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/debugmenu/VeltoDebugMenu.h"
#include "core/debugmenu/VeltoDebugMenu_SystemObject.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"

// Walks the scene objects from the roots of every loaded scene down to children and components,
// and switches objects on and off. Everything it browses it holds by handle, so it never keeps a
// destroyed object.
class VeltoDebugMenu_SceneHierarchy : public VeltoDebugMenu {
public:
    inline static const std::string LOG_TAG = "[VeltoDebugMenu_SceneHierarchy] ";
    inline static const std::string PARENT_BUTTON_LABEL = "^";
    inline static const std::string BUTTON_LABEL_ON = "[ON]";
    inline static const std::string BUTTON_LABEL_OFF = "[OFF]";

    explicit VeltoDebugMenu_SceneHierarchy(std::string menuName);

    // The roots found by the last refresh, sorted by name ignoring case; shared by every page.
    static std::vector<Platform::Ref<Platform::SceneObject>>& _rootObjects();

    Platform::Transform* _pCurrObj() const { return _currObj.Get(); }
    void _pCurrObj(Platform::Transform* value) { _currObj.Reset(value); }
    void SetCurrentObject(Platform::Transform* obj);
    void OnCurrentObjectChanged();
    void ViewComponent(Platform::Component* comp);

    static std::string GetActiveStateButtonLabel(const Platform::SceneObject* obj);
    static void RefreshRootObjects();
    void RefreshButtons();
    void RefreshMenuName();
    void AddObjectButton(Platform::Transform* obj);
    void AddComponentButton(Platform::Component* comp);
    void AddMyButton(const std::shared_ptr<VeltoDebugMenuButton>& button);
    void RemoveMyButtons();

    void OnPreShow() override;

    std::string _menuName;
    Platform::Ref<Platform::Transform> _currObj;
    std::vector<std::shared_ptr<VeltoDebugMenuButton>> _myButtons;
    std::shared_ptr<VeltoDebugMenu_SystemObject> _componentMenu;
};
