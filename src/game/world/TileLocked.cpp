/*
 * Fills, fades and pops the two panels that can cover a tile: one with the price or an advert, the
 * other a level gate whose flag is saved. Setup decides what the price panel contains, while
 * ToggleVisual only fades it, so content and visibility change separately. The gate stores its
 * flag first and then touches the tile's purchasing or its own fade. Both panels answer visibility
 * queries from the alpha of their canvas group, so a running fade affects the result. Each toggle
 * kills the group's earlier fade before it starts another, or two fades would write the same
 * alpha.
 */
#include "game/world/TileLocked.h"

#include "ads/AdFacade.h"
#include "game/ftue/FtueController.h"
#include "game/world/GameManager.h"
#include "persistence/SaveDataFacade.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RichText.h"

PLATFORM_REGISTER(TileLocked::ResourceElement, void,
    f.Field("_panel", &Self::_panel);
    f.Field("_amountText", &Self::_amountText);
    f.Field("_resourceImg", &Self::_resourceImg));

PLATFORM_REGISTER(TileLevelLocked::UIElement, void,
    f.Field("_panel", &Self::_panel);
    f.Field("_levelText", &Self::_levelText);
    f.Field("_lockedImg", &Self::_lockedImg));

PLATFORM_REGISTER(TileLocked, Platform::Component,
    f.Field("_canvasGroup", &Self::_canvasGroup);
    f.Field("_canvasTrans", &Self::_canvasTrans);
    f.Field("_resourcesPanel", &Self::_resourcesPanel);
    f.Field("_adPanel", &Self::_adPanel);
    f.Field("_lockedTileAdIcon", &Self::_lockedTileAdIcon);
    f.Field("_elements", &Self::_elements);
    f.Field("_ftueUnlockArrow", &Self::_ftueUnlockArrow));

PLATFORM_REGISTER(TileLevelLocked, Platform::Component,
    f.Field("_canvasGroup", &Self::_canvasGroup);
    f.Field("_canvasTrans", &Self::_canvasTrans);
    f.Field("_elements", &Self::_elements);
    f.Field("_resourceTile", &Self::_resourceTile));

using VeltoEngine::Ads::AdFacade;
using VeltoEngine::SaveData::SaveDataFacade;

namespace {

// An empty reference is skipped, so a panel may leave any of these objects unassigned.
void SetActive(const Platform::Ref<Platform::SceneObject>& obj, bool active) {
    if (Platform::SceneObject* o = obj.Get()) o->SetActive(active);
}

// Fades after the level's first seconds; before that the alpha is set at once.
void FadeGroup(Platform::CanvasGroup* group, float alpha, float duration) {
    // The test is strict: at 5.0 seconds the alpha still jumps, at 5.1 it fades. Callers kill
    // running fades first, since an older one would overwrite an alpha set at once.
    if (Platform::Time::LevelTime() > Tile::INIT_UNLOCK_EFFECT_DELAY)
        Platform::Tweens::Current().Fade(group, alpha, duration);
    else
        group->SetAlpha(alpha);
}

// Returning to unit scale before the punch stops repeated pops from building on a scale left
// halfway through the last one. The transform therefore needs an authored scale of one.
void PunchPop(Platform::Transform* t, const Platform::Vector3& punch) {
    Platform::Tweens& tweens = Platform::Tweens::Current();
    t->SetLocalScale(Platform::Vector3::One());
    tweens.Kill(t);
    tweens.PunchScale(t, punch, 0.15f, 10, 1.0f);
}

}  // namespace

// --- TileLocked ------------------------------------------------------------------------------

void TileLocked::OnCreate() {
    Component::OnCreate();
    // Set in code because the field isn't registered for authoring. The zero y keeps the pop to
    // the x and z axes.
    _punchScale = Platform::Vector3(0.1f, 0, 0.1f);
}

void TileLocked::OnDestroy() {
    // A fade can outlast the panel, so it is stopped before the group goes away.
    if (Platform::CanvasGroup* group = _canvasGroup.Get()) Platform::Tweens::Current().Kill(group);
    Component::OnDestroy();
}

// The cases are tried in order: an advert wins over a spawner, and a spawner wins over the price.
// The spawner is only tested for presence.
void TileLocked::Setup(const Platform::Array<Tile::ResourceRequirement>& requirements, TileSpawner* tileSpawner,
                       Platform::Sprite* tileTypeIconForAd, bool isAd) {
    if (isAd) {
        SetActive(_resourcesPanel, false);
        SetActive(_adPanel, true);
        AdFacade* ads = AdFacade::_pInstance();
        // The tile type's icon replaces the authored advert sprite only once adverts have been
        // removed.
        if (Platform::Image* icon = _lockedTileAdIcon.Get(); icon && ads && ads->_pHaveAdsBeenRemoved()) {
            icon->SetSprite(tileTypeIconForAd);
            icon->GetTransform()->SetLocalScale(icon->GetTransform()->LocalScale() * 2.0f);
        }
        return;
    }
    if (tileSpawner) {
        if (Platform::CanvasGroup* group = _canvasGroup.Get()) group->GetSceneObject()->SetActive(true);
        SetActive(_resourcesPanel, false);
        SetActive(_adPanel, false);
        return;
    }
    // A panel with fewer rows than price lines is left as authored.
    if (_elements.size() < requirements.size()) return;
    SetActive(_resourcesPanel, true);
    SetActive(_adPanel, false);
    GameManager* gm = GameManager::_instance.Get();
    // Runs over the rows, not the price lines, so that spare rows get hidden. With three rows and
    // amounts 5 and 0, row 0 shows "5", row 1 is filled in but hidden, and row 2 is hidden and
    // skipped.
    for (std::size_t i = 0; i < _elements.size(); ++i) {
        ResourceElement& e = _elements[i];
        const bool owed = i < requirements.size() && requirements[i]._amount > 0;
        SetActive(e._panel, owed);
        if (i >= requirements.size()) continue;
        if (Platform::RichText* text = e._amountText.Get()) text->SetText(std::to_string(requirements[i]._amount));
        if (Platform::Image* img = e._resourceImg.Get(); img && gm)
            img->SetSprite(gm->GetResourceIcon(requirements[i]._resourceType));
    }
}

void TileLocked::ToggleVisual(bool isActive) {
    Platform::CanvasGroup* group = _canvasGroup.Get();
    if (!group) return;
    Platform::Tweens::Current().Kill(group);
    if (isActive) {
        FadeGroup(group, 1.0f, 0.25f);
        // Showing the panel turns the arrow on only if the tutorial asks for it; hiding the panel
        // turns it off without asking.
        if (FtueController::ShouldShowFtueArrows(false)) SetActive(_ftueUnlockArrow, true);
    } else {
        FadeGroup(group, 0.0f, 0.5f);
        SetActive(_ftueUnlockArrow, false);
    }
}

bool TileLocked::IsLockedVisualVisible() const {
    const Platform::CanvasGroup* group = _canvasGroup.Get();
    return group && group->Alpha() > 0.0f;
}

void TileLocked::DoScalePopAnimation() { PunchPop(GetTransform(), _punchScale); }

// Works the arrow's state out afresh on every physics step, so it overrides whatever ToggleVisual
// last set. The arrow needs all three conditions: away from the home safe area, in the TILES
// stage, and a panel with alpha above 0.
void TileLocked::OnPhysicsStep() {
    Platform::SceneObject* arrow = _ftueUnlockArrow.Get();
    if (!arrow) return;
    arrow->SetActive(!GameManager::IsAtHomeSafeArea() &&
                     FtueController::_pFtueStageType() == FtueStageModifier::EFtueStageType::TILES &&
                     IsLockedVisualVisible());
}

// --- TileLevelLocked -------------------------------------------------------------------------

void TileLevelLocked::OnCreate() {
    Component::OnCreate();
    _punchScale = Platform::Vector3(0.1f, 0, 0.1f);
}

// The tile's key contains its grid coordinates, so these must be set before the gate loads or
// stores. A tile at x 2, z -1 under a parent tagged "Raft" gives "T-2_-1_Raft_ilvlul".
std::string TileLevelLocked::SaveKey() const {
    const Tile* tile = _resourceTile.Get();
    return (tile ? tile->_pSaveKey() : std::string()) + SAVE_KEY_SUFFIX;
}

std::string TileLevelLocked::Describe() const {
    const Platform::Transform* parent = GetTransform()->Parent();
    const Tile* tile = _resourceTile.Get();
    return (parent ? parent->GetSceneObject()->Name() : std::string()) +
           " [LockedByLevel] saveKey:" + (tile ? tile->_pSaveKey() : std::string()) +
           " pos:" + GetTransform()->Position().ToString();
}

// Changes the flag and its saved copy together, so the next Load finds the state last set here.
void TileLevelLocked::Store(bool value) {
    _isLevelUnlocked = value;
    SaveDataFacade::SetBool(SaveKey(), value);
}

void TileLevelLocked::Load() {
    Platform::Log::Info("_levelUpTile.Initialise()->Load()  name:" + Describe());
    _isLevelUnlocked = SaveDataFacade::GetBool(SaveKey(), true);
}

// Needs both more than half opacity and a closed flag, so a gate that was just opened reports
// false while its panel is still fading out.
bool TileLevelLocked::IsLockShowing() const {
    const Platform::CanvasGroup* group = _canvasGroup.Get();
    return group && group->Alpha() > 0.5f && !_isLevelUnlocked;
}

void TileLevelLocked::UnlockedByLevel() {
    Store(true);
    if (Tile* tile = _resourceTile.Get()) tile->EnablePurchasing(false);
    ToggleLockedVisual(false);
}

// Stops purchasing but doesn't fade the lock in. ShowLocked does the reverse: it shows the lock
// and leaves purchasing alone. Both store the closed flag.
void TileLevelLocked::LockedByLevel() {
    Platform::Log::Info("_levelUpTile TileLevelLocked.LockedByLevel(): name:" + Describe());
    Store(false);
    if (Tile* tile = _resourceTile.Get()) tile->DisablePurchasing(false);
}

void TileLevelLocked::ShowLocked() {
    Store(false);
    ToggleLockedVisual(true);
}

void TileLevelLocked::ToggleLockedVisual(bool isActive) {
    Platform::CanvasGroup* group = _canvasGroup.Get();
    // Both references must be set, although only the group is faded. Unlike the price panel, the
    // gate fades even during the level's first seconds.
    if (!_canvasTrans || !group) return;
    Platform::Tweens& tweens = Platform::Tweens::Current();
    tweens.Kill(group);
    if (isActive)
        tweens.Fade(group, 1.0f, 0.25f);
    else
        tweens.Fade(group, 0.0f, 0.5f);
}

void TileLevelLocked::SetLevelText(const std::string& txt) {
    if (Platform::RichText* label = _elements._levelText.Get()) label->SetText(txt);
}

void TileLevelLocked::DoScalePopAnimation() { PunchPop(GetTransform(), _punchScale); }
