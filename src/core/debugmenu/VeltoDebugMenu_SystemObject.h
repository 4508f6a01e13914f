#pragma once
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "core/debugmenu/VeltoDebugMenu.h"
#include "platform/Object.h"
#include "platform/reflection/TypeInfo.h"
#include "platform/reflection/Value.h"

// The "COMPONENT" page: inspects a component value by value, through its fields and the
// elements of its arrays and lists, one level per press.
//
// A level holds its component by handle plus the path of field names and indices that leads to
// the value, resolved anew at every refresh: a pointer into a component or a container would
// dangle once the component is destroyed or the container grows.
class VeltoDebugMenu_SystemObject : public VeltoDebugMenu {
public:
    inline static const std::string LOG_TAG = "[VeltoDebugMenu_SystemObject] ";
    static constexpr int DEFAULT_BINDING_FLAGS = 52;

    // An inspected object that adds buttons of its own to the page.
    class ITarget {
    public:
        virtual ~ITarget() = default;
        virtual void OnRefreshButtons(const std::function<void(const std::shared_ptr<VeltoDebugMenuButton>&)>& addButton,
                                      VeltoDebugMenu& parentMenuForButtonConstructor) = 0;
    };

    // The way from an engine object to a value inside it.
    struct TargetPath {
        using Step = std::variant<std::string, int>;  // a field name, or an element index
        Platform::Ref<Platform::Object> root;
        std::vector<Step> steps;

        // None when the object is gone or a step no longer leads anywhere.
        Platform::Value Resolve() const;
    };

    explicit VeltoDebugMenu_SystemObject(std::string menuName);

    std::string _pCurrentPath() const;
    const Platform::TypeInfo* _pCurrentType() const;
    // The value shown now, or none once it is gone.
    Platform::Value _pCurrentTarget() const;

    void Reset();
    void SetTarget(const std::string& path, const Platform::TypeInfo* type, Platform::Object* target);
    void SetTarget(const std::string& path, const Platform::TypeInfo* type, TargetPath target);
    void SetTargetPrevious();
    void OnTargetChanged();
    std::string GetInfoText();
    void RefreshMenuName();
    void RefreshButtons();
    void AddMyButton(const std::shared_ptr<VeltoDebugMenuButton>& button);
    void RemoveMyButtons();

    std::vector<std::string> _pathStack;
    std::vector<const Platform::TypeInfo*> _typeStack;
    std::vector<TargetPath> _targetStack;
    std::vector<std::shared_ptr<VeltoDebugMenuButton>> _myButtons;
    std::string _infoTextBuilder;
};
