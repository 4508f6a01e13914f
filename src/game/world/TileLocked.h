#pragma once
#include <string>

#include "game/world/Tile.h"
#include "platform/Component.h"
#include "platform/math/Vector3.h"
#include "platform/reflection/Array.h"
#include "platform/reflection/Registry.h"

namespace Platform {
class CanvasGroup;
class Image;
class RichText;
class SceneObject;
class Transform;
}  // namespace Platform

// The panel over a locked tile: what is still owed, or the advert panel. It counts as visible
// while its group's alpha is above 0, so a fading-out panel still does.
class TileLocked : public Platform::Component {

public:
    static constexpr const char* DEBUG_LOG_PREFIX = "[TileLocked] ";

    // One row per price line.
    struct ResourceElement {
        Platform::Ref<Platform::SceneObject> _panel;
        Platform::Ref<Platform::RichText> _amountText;
        Platform::Ref<Platform::Image> _resourceImg;
    };

    Platform::Ref<Platform::CanvasGroup> _canvasGroup;
    Platform::Ref<Platform::Transform> _canvasTrans;
    Platform::Ref<Platform::SceneObject> _resourcesPanel;
    Platform::Ref<Platform::SceneObject> _adPanel;
    Platform::Ref<Platform::Image> _lockedTileAdIcon;
    Platform::Array<ResourceElement> _elements;
    Platform::Ref<Platform::SceneObject> _ftueUnlockArrow;
    Platform::Vector3 _punchScale;

    void Setup(const Platform::Array<Tile::ResourceRequirement>& requirements, TileSpawner* tileSpawner,
               Platform::Sprite* tileTypeIconForAd, bool isAd);
    void ToggleVisual(bool isActive);
    bool IsLockedVisualVisible() const;
    void DoScalePopAnimation();

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnPhysicsStep() override;
};

// An optional level gate on a tile. Its flag is stored under the tile key + "_ilvlul" and
// defaults to open; nothing in the game closes it.
class TileLevelLocked : public Platform::Component {

public:
    static constexpr const char* DEBUG_LOG_PREFIX = "[TileLevelLocked] ";
    static constexpr const char* SAVE_KEY_SUFFIX = "_ilvlul";

    struct UIElement {
        Platform::Ref<Platform::SceneObject> _panel;
        Platform::Ref<Platform::RichText> _levelText;
        Platform::Ref<Platform::Image> _lockedImg;
    };

    Platform::Ref<Platform::CanvasGroup> _canvasGroup;
    Platform::Ref<Platform::Transform> _canvasTrans;
    UIElement _elements;
    Platform::Ref<Tile> _resourceTile;
    Platform::Vector3 _punchScale;
    bool _isLevelUnlocked = true;

    void Load();
    bool IsLockShowing() const;
    bool GetIsUnlocked() const { return _isLevelUnlocked; }
    Tile* GetResourceTile() const { return _resourceTile.Get(); }
    void Initialise() { Load(); }
    void UnlockedByLevel();
    void LockedByLevel();
    void ShowLocked();
    void ToggleLockedVisual(bool isActive);
    void SetLevelText(const std::string& txt);
    void DoScalePopAnimation();

protected:
    void OnCreate() override;

private:
    std::string SaveKey() const;
    // "name:<parent> [LockedByLevel] saveKey:<key> pos:<position>"
    std::string Describe() const;
    void Store(bool value);
};
