/*
 * Extends the base page with a second text function and the rectangles and scroll positions needed
 * to draw both columns.
 */
#pragma once
#include <functional>
#include <string>

#include "core/debugmenu/VeltoDebugMenu.h"

// A page whose information area shows two texts side by side, each scrolling on its own.
class VeltoDebugMenu_TwoInfoColumns : public VeltoDebugMenu {
public:
    explicit VeltoDebugMenu_TwoInfoColumns(std::string menuName);

    using VeltoDebugMenu::AddInfoTextFunction;
    // Would hide the base's overload of the same name without the using declaration above.
    void AddInfoTextFunction(std::function<std::string()> textAreaFunction,
                             std::function<std::string()> secondTextAreaFunction, bool addTextRefreshButton);

    void OnPreShow() override;
    void RefreshText() override;
    void DrawInfoText() override;

    std::function<std::string()> _secondColoumTextFunction;
    std::string _secondColumnDebugInfo;
    // Turned on by the first RefreshText that has a second function.
    bool _hasDefinedSecondColoumn = false;
    // The sides are places in the information area; the content rectangles start at 0,0 inside
    // their scroll views.
    Platform::Rect _leftSide;
    Platform::Rect _rightSide;
    Platform::Vector2 _leftScrollPosition;
    Platform::Vector2 _rightScrollPosition;
    Platform::Rect _leftTextContentRect;
    Platform::Rect _rightTextContentRect;
};
