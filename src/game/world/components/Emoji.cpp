/*
 * Shows emotions by switching effect objects on and off, starting with all of them hidden.
 */
#include "game/world/components/Emoji.h"

PLATFORM_REGISTER_ENUM(Emoji::EEmoji, SAD, SCARED);
PLATFORM_REGISTER(Emoji::EmojiData, void, f.Field("_emoji", &Self::_emoji); f.Field("_pfx", &Self::_pfx));

void Emoji::OnCreate() {
    Platform::Component::OnCreate();
    RemoveEmoji();
}

// Also hides the effects of other kinds, so no RemoveEmoji call is needed in between.
void Emoji::ShowEmoji(EEmoji emoji) {
    for (const EmojiData& d : _emojiData)
        if (Platform::SceneObject* pfx = d._pfx.Get()) pfx->SetActive(d._emoji == emoji);
}

void Emoji::RemoveEmoji() {
    for (const EmojiData& d : _emojiData)
        if (Platform::SceneObject* pfx = d._pfx.Get()) pfx->SetActive(false);
}
