/*
 * Stores a string and an integer font size for a graphic; SetText is virtual so that a subclass
 * can act on new text, and reflection reaches the text through the accessors, not the field.
 */
#pragma once
#include <string>

#include "platform/reflection/Registry.h"
#include "platform/ui/Graphic.h"

namespace Platform {

// A line or block of plain text.
class Text : public Graphic {
    PLATFORM_REFLECT(Text, Graphic,
        f.StoredProperty("text", &Text::GetText, &Text::SetText);
        f.Field("fontSize", &Text::fontSize_));

    const std::string& GetText() const { return text_; }
    virtual void SetText(const std::string& text) { text_ = text; }
    int FontSize() const { return fontSize_; }
    void SetFontSize(int size) { fontSize_ = size; }

protected:
    std::string text_;
    int fontSize_ = 14;
};

}  // namespace Platform
