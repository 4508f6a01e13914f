/*
 * Pairs emotion kinds with effect objects in a list set in the editor. The current emotion is not
 * stored; it shows only in which effects are active.
 */
#pragma once
#include <cstdint>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/SceneObject.h"
#include "platform/reflection/Array.h"
#include "platform/reflection/Registry.h"

// Shows one of a character's emoji effects at a time.
class Emoji : public Platform::Component {
public:
    enum class EEmoji : std::int32_t { SAD = 0, SCARED = 1 };
    struct EmojiData {
        EEmoji _emoji = EEmoji::SAD;
        Platform::Ref<Platform::SceneObject> _pfx;
    };

    PLATFORM_REFLECT(Emoji, Platform::Component, f.Field("_emojiData", &Self::_emojiData));

    static constexpr const char* DEBUG_LOG_PREFIX = "[Emoji] ";

    // Entries of the same kind show together, and a kind without an entry hides everything.
    Platform::Array<EmojiData> _emojiData;

    void ShowEmoji(EEmoji emoji);
    void RemoveEmoji();

protected:
    void OnCreate() override;
};
