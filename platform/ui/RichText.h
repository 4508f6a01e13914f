#pragma once
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/reflection/Registry.h"
#include "platform/ui/Text.h"

namespace Platform {

class Camera;

// Text with inline tags: <b>, <i>, <color=#RRGGBB[AA] or a name>, <size=N> and <link="id">
// (or <link=id>), each closed by its </tag>. A tag it does not know, or one that is malformed or
// closes nothing, stays in the text as written.
class RichText : public Text {
    PLATFORM_REFLECT(RichText, Text, );

    // A stretch of visible text with one style.
    struct Run {
        int start = 0;   // in bytes of the visible text
        int length = 0;
        bool bold = false;
        bool italic = false;
        bool hasColor = false;
        Color color;
        int size = 0;    // 0: the component's font size
        int link = -1;   // index into Links(), or -1
    };
    struct Link {
        std::string id;
        int start = 0;
        int length = 0;
        std::string text;
    };

    void SetText(const std::string& text) override;
    // The text without its tags.
    const std::string& VisibleText() const { return visible_; }
    const std::vector<Run>& Runs() const { return runs_; }
    const std::vector<Link>& Links() const { return links_; }

    // The link whose characters lie under a point in the object's own space (the pivot at the
    // origin), or -1. The visible text is laid out from the top left of the rectangle with the GUI
    // text metric: each character half its size wide, a tab four characters, a line 1.2 times the
    // font size high, lines broken at "\n" only.
    int FindLinkAtLocalPoint(const Vector2& localPoint) const;
    // The link under a screen point seen through the camera (none: an overlay canvas), or -1.
    int FindIntersectingLink(const Vector2& screenPoint, const Camera* camera) const;

    // Parses tagged text into its visible text, runs and links.
    static void Parse(const std::string& tagged, std::string& visible, std::vector<Run>& runs,
                      std::vector<Link>& links);

private:
    std::string visible_;
    std::vector<Run> runs_;
    std::vector<Link> links_;
};

}  // namespace Platform
