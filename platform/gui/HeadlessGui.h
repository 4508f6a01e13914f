#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/Gui.h"

namespace Platform {

// One recorded GUI pass: every control in drawing order.
struct GuiPass {
    int frame = 0;
    float screenWidth = 0.0f;
    float screenHeight = 0.0f;
    std::vector<GuiControl> controls;

    std::vector<const GuiControl*> Find(GuiControlKind kind) const;
    std::vector<const GuiControl*> Find(GuiControlKind kind, std::string_view text) const;
    // The visible, enabled buttons that pressing `text` could mean: those showing that text, and
    // those under the centre of a visible label showing it.
    std::vector<const GuiControl*> PressCandidates(std::string_view text) const;
};

// The GUI without a window: it records each pass and takes scripted input, which acts on the
// next pass. It uses the text metric of GuiStyle.
class HeadlessGui final : public IGuiImplementation {
public:
    // The current runtime's GUI when it is headless (attaching it), else none.
    static HeadlessGui* Current();

    void BeginPass(int frame, float screenWidth, float screenHeight) override;
    void EndPass() override;
    void Draw(const GuiControl& control) override;
    bool Button(const GuiControl& control) override;
    std::string TextField(const GuiControl& control) override;
    Vector2 BeginScrollView(const GuiControl& control) override;
    void EndScrollView() override;

    // The last finished pass (empty before the first).
    const GuiPass& LastPass() const { return last_; }
    int PassCount() const { return passCount_; }

    // Presses, on the next pass, the one button of the last pass that `text` means (see
    // GuiPass::PressCandidates). None or several: logged as an error and false.
    bool Press(std::string_view text);
    // Sets, on the next pass, the offset of the scroll view with that ordinal (drawing order).
    void SetScrollOffset(int scrollViewOrdinal, const Vector2& offset);
    // Types into the text field with that ordinal on the next pass: its text becomes `text`.
    void Type(int textFieldOrdinal, std::string text);

private:
    struct PendingPress {
        int ordinal;
        Rect rect;
        std::string text;
    };
    GuiPass current_;
    GuiPass last_;
    int passCount_ = 0;
    std::optional<PendingPress> press_;      // waiting for the next pass
    std::optional<PendingPress> pressNow_;   // acting in this pass
    std::vector<std::pair<int, Vector2>> scrolls_, scrollsNow_;
    std::vector<std::pair<int, std::string>> typing_, typingNow_;
};

}  // namespace Platform
