/*
 * Records the controls of each GUI pass and plays scripted input back into them. Press,
 * SetScrollOffset and Type only queue input; BeginPass moves the queues into the acting set, so
 * input queued during a pass waits for the following one. Controls collect in current_ as they are
 * drawn, and EndPass turns that into last_, which Press searches to find its button.
 */
#include "platform/gui/HeadlessGui.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/Runtime.h"

namespace Platform {

// The pointers lead into `controls`, so those taken from LastPass() are good only until the next
// EndPass replaces it.
std::vector<const GuiControl*> GuiPass::Find(GuiControlKind kind) const {
    std::vector<const GuiControl*> out;
    for (const GuiControl& c : controls)
        if (c.kind == kind) out.push_back(&c);
    return out;
}

std::vector<const GuiControl*> GuiPass::Find(GuiControlKind kind, std::string_view text) const {
    std::vector<const GuiControl*> out;
    for (const GuiControl& c : controls)
        if (c.kind == kind && c.text == text) out.push_back(&c);
    return out;
}

std::vector<const GuiControl*> GuiPass::PressCandidates(std::string_view text) const {
    std::vector<const GuiControl*> out;
    // A button showing the text may also lie under a label showing it; it must count once, or
    // Press would find it ambiguous.
    auto add = [&](const GuiControl* c) {
        if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    };
    auto pressable = [](const GuiControl& c) {
        return c.kind == GuiControlKind::Button && c.enabled && c.IsVisible();
    };
    for (const GuiControl& c : controls)
        if (pressable(c) && c.text == text) add(&c);
    for (const GuiControl& label : controls) {
        if (label.kind != GuiControlKind::Label || label.text != text || !label.IsVisible()) continue;
        const Vector2 centre = label.rect.Center();
        // A label may be partly visible with its centre clipped away; such a label points to no
        // button.
        if (!label.clip.Contains(centre)) continue;
        for (const GuiControl& b : controls)
            if (pressable(b) && b.rect.Contains(centre) && b.clip.Contains(centre)) add(&b);
    }
    return out;
}

HeadlessGui* HeadlessGui::Current() {
    if (Runtime::Current() == nullptr) return nullptr;
    return dynamic_cast<HeadlessGui*>(&Gui::Implementation());
}

void HeadlessGui::BeginPass(int frame, float screenWidth, float screenHeight) {
    current_ = GuiPass{frame, screenWidth, screenHeight, {}};
    pressNow_ = std::move(press_);
    // A moved-from optional still holds a value, so without the reset the same press would act
    // again in the next pass.
    press_.reset();
    scrollsNow_ = std::move(scrolls_);
    scrolls_.clear();
    typingNow_ = std::move(typing_);
    typing_.clear();
}

void HeadlessGui::EndPass() {
    // Button clears the press when it matches. Unmatched scrolls and typing get no such warning;
    // the next BeginPass overwrites them.
    if (pressNow_) {
        Log::Warning("[HeadlessGui] the button \"" + pressNow_->text + "\" pressed for this pass was not drawn");
        pressNow_.reset();
    }
    last_ = std::move(current_);
    current_ = GuiPass{};
    ++passCount_;
}

void HeadlessGui::Draw(const GuiControl& control) { current_.controls.push_back(control); }

bool HeadlessGui::Button(const GuiControl& control) {
    current_.controls.push_back(control);
    // Both ordinal and rectangle must match, so a layout that changed since Press does not press
    // another button. A disabled button uses up the press but returns false.
    if (pressNow_ && pressNow_->ordinal == control.ordinal && pressNow_->rect == control.rect) {
        pressNow_.reset();
        return control.enabled;
    }
    return false;
}

std::string HeadlessGui::TextField(const GuiControl& control) {
    GuiControl recorded = control;
    // The first text queued for this ordinal wins, and the recorded control shows the text after
    // typing.
    for (auto it = typingNow_.begin(); it != typingNow_.end(); ++it) {
        if (it->first == control.ordinal) {
            recorded.text = it->second;
            typingNow_.erase(it);
            break;
        }
    }
    current_.controls.push_back(recorded);
    return recorded.text;
}

Vector2 HeadlessGui::BeginScrollView(const GuiControl& control) {
    // The record keeps the offset passed in; a scripted offset shows only in the return value.
    current_.controls.push_back(control);
    for (auto it = scrollsNow_.begin(); it != scrollsNow_.end(); ++it) {
        if (it->first == control.ordinal) {
            const Vector2 offset = it->second;
            scrollsNow_.erase(it);
            return offset;
        }
    }
    return control.scrollOffset;
}

void HeadlessGui::EndScrollView() {}

bool HeadlessGui::Press(std::string_view text) {
    const std::vector<const GuiControl*> candidates = last_.PressCandidates(text);
    if (candidates.size() != 1) {
        Log::Error("[HeadlessGui] Press: \"" + std::string(text) + "\" means " + std::to_string(candidates.size()) +
                   " buttons of the last pass, not one");
        return false;
    }
    // Copies are kept because the candidate's pass is later replaced. Another successful Press
    // before the next pass overrides this one, while a failed one leaves it waiting.
    press_ = PendingPress{candidates.front()->ordinal, candidates.front()->rect, std::string(text)};
    return true;
}

void HeadlessGui::SetScrollOffset(int scrollViewOrdinal, const Vector2& offset) {
    // The ordinal is not checked against the last pass; one that matches no scroll view has no
    // effect.
    scrolls_.emplace_back(scrollViewOrdinal, offset);
}

void HeadlessGui::Type(int textFieldOrdinal, std::string text) { typing_.emplace_back(textFieldOrdinal, std::move(text)); }

}  // namespace Platform
