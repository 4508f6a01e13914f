/*
 * Finds which link of a rich text lies under a point. FindIntersectingLink brings a screen point
 * into the rectangle's own space and hands it to FindLinkAtLocalPoint, which replays the text
 * layout character by character until it reaches the point.
 */
#include <cstddef>

#include "platform/SceneObject.h"
#include "platform/gui/GuiStyle.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/RichText.h"

namespace Platform {

namespace {
bool IsContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

int RichText::FindLinkAtLocalPoint(const Vector2& localPoint) const {
    if (links_.empty()) return -1;
    const RectTransform* rect = GetComponent<RectTransform>();
    // Without a rectangle the text starts at the origin.
    const Rect area = rect ? rect->GetRect() : Rect(0, 0, 0, 0);
    const float lineHeight = GuiStyle::kLineHeight * static_cast<float>(fontSize_);
    if (lineHeight <= 0.0f) return -1;
    // Lines run down from the top edge; the point's line first, then its place along it.
    const float fromTop = area.YMax() - localPoint.y;
    if (fromTop < 0.0f) return -1;
    const int line = static_cast<int>(fromTop / lineHeight);
    const float along = localPoint.x - area.XMin();
    if (along < 0.0f) return -1;

    std::size_t runIndex = 0;
    int currentLine = 0;
    float x = 0.0f;
    for (std::size_t i = 0; i < visible_.size(); ++i) {
        const auto c = static_cast<unsigned char>(visible_[i]);
        // A multi-byte UTF-8 character advances once, at its first byte; the index still counts
        // bytes, as the runs do.
        if (IsContinuationByte(c)) continue;
        // Relies on the runs being in text order, since runIndex only moves forward.
        while (runIndex < runs_.size() && static_cast<int>(i) >= runs_[runIndex].start + runs_[runIndex].length)
            ++runIndex;
        const Run* run = runIndex < runs_.size() && static_cast<int>(i) >= runs_[runIndex].start ? &runs_[runIndex]
                                                                                                 : nullptr;
        if (c == '\n') {
            // The point's line ended before reaching it, so it lies right of the text.
            if (currentLine == line) return -1;
            ++currentLine;
            x = 0.0f;
            continue;
        }
        if (c == '\r') continue;
        // A run's own size changes the character's width only; line height stays that of the
        // component's font size.
        const int size = run && run->size > 0 ? run->size : fontSize_;
        const float advance = GuiStyle::kAdvance * static_cast<float>(size) * (c == '\t' ? 4.0f : 1.0f);
        if (currentLine == line && along >= x && along < x + advance) return run ? run->link : -1;
        x += advance;
        if (currentLine > line) break;
    }
    return -1;
}

int RichText::FindIntersectingLink(const Vector2& screenPoint, const Camera* camera) const {
    const RectTransform* rect = GetComponent<RectTransform>();
    if (links_.empty() || rect == nullptr) return -1;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, screenPoint, camera, local)) return -1;
    return FindLinkAtLocalPoint(local);
}

}  // namespace Platform
