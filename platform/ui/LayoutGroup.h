#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/math/Vector2.h"
#include "platform/reflection/Registry.h"
#include "platform/ui/RectOffset.h"

namespace Platform {

class RectTransform;

// Places the active child rectangles of its object in a row or a column, in sibling order, each
// keeping its own size: `padding` inside the edges, `spacing` between children, and the whole
// run aligned inside what the padding leaves. Children are anchored to the group's upper left.
// It lays out again at the end of any frame in which a child came, went, moved in the order,
// was switched on or off or changed size, or the group's own size changed.
class LayoutGroup : public Component {
    PLATFORM_REFLECT(LayoutGroup, Component,
        f.Field("padding", &LayoutGroup::padding);
        f.Field("spacing", &LayoutGroup::spacing);
        f.Field("childAlignment", &LayoutGroup::childAlignment));

    enum class Alignment {
        UpperLeft = 0,
        UpperCenter = 1,
        UpperRight = 2,
        MiddleLeft = 3,
        MiddleCenter = 4,
        MiddleRight = 5,
        LowerLeft = 6,
        LowerCenter = 7,
        LowerRight = 8,
    };

    RectOffset padding;
    float spacing = 0;
    Alignment childAlignment = Alignment::UpperLeft;

    // Lays the children out now.
    void Rebuild();

protected:
    explicit LayoutGroup(bool vertical) : vertical_(vertical) {}
    void OnLateFrame() override;

private:
    struct ChildState {
        const RectTransform* rect = nullptr;
        Vector2 size;
        bool operator==(const ChildState&) const = default;
    };
    // The active child rectangles with their sizes, and the group's size at the end.
    void Snapshot(std::vector<ChildState>& out) const;

    bool vertical_;
    bool built_ = false;
    std::vector<ChildState> last_;
    std::vector<ChildState> current_;  // kept for its storage
};

class HorizontalLayoutGroup : public LayoutGroup {
    PLATFORM_REFLECT(HorizontalLayoutGroup, LayoutGroup, );
    HorizontalLayoutGroup() : LayoutGroup(false) {}
};

class VerticalLayoutGroup : public LayoutGroup {
    PLATFORM_REFLECT(VerticalLayoutGroup, LayoutGroup, );
    VerticalLayoutGroup() : LayoutGroup(true) {}
};

class LayoutRebuilder {
public:
    // Lays out at once every enabled group on the rectangle's object and below it, deepest first,
    // so a group sees its children's own layouts done.
    static void ForceRebuildLayoutImmediate(RectTransform* rect);
};

}  // namespace Platform
