/*
 * Keeps the play HUD in step with the game's stores and lets world code reach it. Registration
 * subscribes the screen to resource and coin changes and fills the HudLink hooks, through which
 * other code starts flights, asks for slot positions and pulses counters. Resource changes all
 * lead to one pass that compares the held counts with the slot list and creates, refreshes or
 * removes pooled slots. Showing the screen runs the same refreshes by hand. Separately, every
 * frame places the edge indicators afresh from the helpers asking for help, projecting each
 * position and clamping it to the screen's border.
 */
#include "game/screens/ScreenGame.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "game/characters/Helper.h"
#include "game/screens/ScreenLayerEffects.h"
#include "game/screens/ScreenOverlayFadeToBlack.h"
#include "game/world/CurrencyManager.h"
#include "game/world/GameManager.h"
#include "game/world/HudLink.h"
#include "game/world/ResourceManager.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/device/Device.h"
#include "platform/graphics/Camera.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/LayoutGroup.h"

namespace {
// Searches the scene on every call and keeps nothing, so the result cannot go stale; null without
// a runtime or a manager.
GameManager* Manager() {
    Platform::Runtime* rt = Platform::Runtime::Current();
    if (!rt) return nullptr;
    std::vector<GameManager*> found = rt->FindObjectsOfType<GameManager>(true);
    return found.empty() ? nullptr : found.front();
}

int FreeHelperCount() { return GameManager::GetNumFreeHelpers(); }
bool IsAtHomeSafeArea() { return GameManager::IsAtHomeSafeArea(); }

// Where the roster's helpers asking for help stand, in roster order.
std::vector<Platform::Vector3> HelpRequesters() {
    std::vector<Platform::Vector3> positions;
    // The cast yields null for an empty reference or a character that is not a Helper, so both are
    // passed over.
    for (const auto& ref : GameManager::_pHelpersOnTrain())
        if (const auto* helper = dynamic_cast<const Helper*>(ref.Get()); helper && helper->IsShowingHelp())
            positions.push_back(helper->_pPosition());
    return positions;
}

// Reads leading digits only: "12 free" gives 12. Text that does not start with a number, or one
// too large for int, leaves the value at 0.
int ReadCount(const std::string& text) {
    int value = 0;
    if (text.empty()) return 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}
}  // namespace

Platform::Vector3 ScreenGame::_pCoinPosition() const {
    return _coinsRect ? _coinsRect->GetTransform()->Position() : Platform::Vector3();
}

bool ScreenGame::_pContentVisible() const { return _content && _content->ActiveSelf(); }

// Can run more than once, so each step tolerates repetition: subscribing is guarded by a flag, the
// hooks are simply overwritten, and the pool is initialised only if it has not been.
void ScreenGame::OnNewScreensRegistered() {
    ScreenBaseT::OnNewScreensRegistered();
    if (ScreenLayerEffects* layer = ScreenLayerEffects::_pInstance()) AddLayer(layer);
    Subscribe();
    SetHudHooks();
    if (_resourceSlotPool && !_resourceSlotPool->_pIsInitialised()) _resourceSlotPool->Initialize();
}

void ScreenGame::Subscribe() {
    // Once per HUD, however many registration batches come, so each change runs each handler once.
    if (_subscribed) return;
    _subscribed = true;
    _onResourceChanged = ResourceManager::_OnResourceChanged.Add({this, &ScreenGame::OnResourceChanged});
    _onCoinValueChanged = CurrencyManager::_OnCoinValueChanged.Add({this, &ScreenGame::OnCoinValueChanged});
}

// The flag makes this harmless without a prior Subscribe, and clearing it allows a later one. The
// stored callbacks identify which handlers to remove.
void ScreenGame::Unsubscribe() {
    if (!_subscribed) return;
    _subscribed = false;
    ResourceManager::_OnResourceChanged.Remove(_onResourceChanged);
    CurrencyManager::_OnCoinValueChanged.Remove(_onCoinValueChanged);
}

void ScreenGame::SetHudHooks() {
    HudLink::Hooks& hooks = HudLink::_pHooks();
    // Each HUD hook captures this reference and tests it on every call, so a hook that outlives
    // the screen does nothing or answers with a zero vector, false or null.
    Platform::Ref<ScreenGame> self(this);
    hooks.startMover = [](const HudLink::Flight& flight, std::function<void()> onLanded) {
        // The layer is looked up per flight, not captured. Without one the flight counts as landed
        // at once, so whatever the caller does on landing still happens.
        ScreenLayerEffects* layer = ScreenLayerEffects::_pInstance();
        if (!layer) {
            if (onLanded) onLanded();
            return;
        }
        layer->StartFlight(flight.from, flight.to, flight.initialUpVelocity, flight.initialUpDuration, flight.speed,
                           flight.delay, flight.type, flight.action, [onLanded] {
                               if (onLanded) onLanded();
                           });
    };
    hooks.coinPosition = [self] { return self ? self->_pCoinPosition() : Platform::Vector3(); };
    hooks.pulseCoins = [self] {
        if (self) self->PulseCoins();
    };
    hooks.hasResourceSlot = [self](EResourceType type) { return self && self->HasResourceSlot(type); };
    hooks.createNewSlot = [self](EResourceType type, int amount) {
        if (self) self->CreateNewSlot(type, amount);
    };
    hooks.slotPosition = [self](EResourceType type) { return self ? self->GetSlotPosition(type) : Platform::Vector3(); };
    hooks.pulseInventorySlot = [self](EResourceType type) {
        if (self) self->PulseInventorySlot(type);
    };
    hooks.currencySprite = [self]() -> Platform::Sprite* { return self ? self->GetCurrencySprite() : nullptr; };
}

void ScreenGame::OnDestroy() {
    // The handlers were added with a raw pointer to this screen, so they must be gone before it
    // is.
    Unsubscribe();
    ScreenBaseT::OnDestroy();
}

void ScreenGame::OnShowScreen() {
    ScreenBaseT::OnShowScreen();
    UpdateResourceSlots();
    // The handler ignores the delta and reads the full balance, so 0 serves as a plain refresh.
    OnCoinValueChanged(0);
    OnHelpersChanged();
}

void ScreenGame::OnFrame() {
    ScreenBaseT::OnFrame();
    PlaceHelperIndicators(HelpRequesters());
}

// Null means either no entry for the type or an entry whose slot reference is empty.
ResourceSlot* ScreenGame::FindSlot(EResourceType resourceType) const {
    for (const auto& [type, slot] : _slotRefs) {
        if (type == resourceType) return slot.Get();
    }
    return nullptr;
}

void ScreenGame::UpdateResourceSlots() {
    // A copy: creating or removing a slot may not disturb the walk.
    const ResourceManager::Counts counts = ResourceManager::_pResources();
    for (const auto& [type, amount] : counts) {
        // Tests for an entry rather than a live slot, so a type already listed never gets a second
        // entry. A count going 0, 3, 5, 0 creates the slot at 3, refreshes it at 5 and removes it
        // at the last 0.
        bool shown = false;
        for (const auto& entry : _slotRefs) shown = shown || entry.first == type;
        if (shown) {
            if (amount <= 0) {
                RemoveSlot(type);
            } else if (ResourceSlot* slot = FindSlot(type)) {
                slot->Refresh(amount);
            }
        } else if (amount > 0) {
            CreateNewSlot(type, amount);
        }
    }
}

// Appends without looking for an existing entry, so callers must check first; lookups stop at the
// first entry of a type. The scratch members are cleared beforehand, so a failed allocation
// returns null and not the previous slot.
ResourceSlot* ScreenGame::CreateNewSlot(EResourceType resourceType, int initialAmount) {
    _tmpObj.Reset();
    _tmpSlot.Reset();
    if (_resourceSlotPool && _resourceSlotRoot) {
        _tmpObj.Reset(_resourceSlotPool->AllocateFromPool(_resourceSlotRoot->GetTransform()->Position(),
                                                          Platform::Quaternion::Identity(),
                                                          _resourceSlotRoot->GetTransform()));
    }
    if (_tmpObj) {
        // A slot back from the pool may still sit early among the root's children; the layout
        // follows sibling order, so the newest slot goes last.
        _tmpObj->GetTransform()->SetAsLastSibling();
        _tmpSlot.Reset(_tmpObj->GetComponent<ResourceSlot>());
    }
    if (_tmpSlot) {
        GameManager* manager = Manager();
        _tmpSlot->Setup(manager ? manager->GetResourceIcon(resourceType) : nullptr, initialAmount);
        _slotRefs.emplace_back(resourceType, _tmpSlot);
    }
    // Laying out now lets a flight that asks for the slot's position right after creation get its
    // final place.
    if (_resourceSlotRoot) Platform::LayoutRebuilder::ForceRebuildLayoutImmediate(_resourceSlotRoot.Get());
    return _tmpSlot.Get();
}

void ScreenGame::RemoveSlot(EResourceType resourceType) {
    for (auto it = _slotRefs.begin(); it != _slotRefs.end(); ++it) {
        if (it->first != resourceType) continue;
        if (it->second && _resourceSlotPool) {
            _resourceSlotPool->ReturnToPool(Platform::Ref<Platform::SceneObject>(it->second->GetSceneObject()));
        }
        // The entry goes even when its slot or the pool is missing. Erasing invalidates the
        // iterator, so the loop must end here.
        _slotRefs.erase(it);
        return;
    }
}

bool ScreenGame::HasResourceSlot(EResourceType resourceType) const { return FindSlot(resourceType) != nullptr; }

// A zero vector stands for a missing slot and looks like a real position; HasResourceSlot tells
// them apart.
Platform::Vector3 ScreenGame::GetSlotPosition(EResourceType resourceType) const {
    ResourceSlot* slot = FindSlot(resourceType);
    return slot ? slot->_pPosition() : Platform::Vector3();
}

void ScreenGame::Pulse(Platform::Transform* target) {
    if (!target) return;
    Platform::Tweens& tweens = Platform::Tweens::Current();
    // Pulses can overlap. A punch killed at scale 1.2 would leave the target there and the next
    // would settle back to 1.2, so the scale returns to 1 first.
    tweens.Kill(target);
    target->SetLocalScale(Platform::Vector3(1, 1, 1));
    tweens.PunchScale(target, Platform::Vector3(0.25f, 0.25f, 0.25f), 0.25f, 10, 1.0f);
}

void ScreenGame::PulseInventorySlot(EResourceType resourceType) {
    if (ResourceSlot* slot = FindSlot(resourceType)) Pulse(slot->GetTransform());
}

void ScreenGame::PulseCoins() {
    if (_coinsRect) Pulse(_coinsRect->GetTransform());
}

void ScreenGame::PulseHelpers() {
    if (_helpersRect) Pulse(_helpersRect->GetTransform());
}

void ScreenGame::ToggleContent(bool isActive) {
    if (!_content) return;
    _content->SetActive(isActive);
    // Hiding needs no more than deactivation; the fade and the refreshes below belong to showing.
    if (!isActive) return;
    if (ScreenOverlayFadeToBlack* fade = ScreenOverlayFadeToBlack::_pInstance()) fade->CreateFadeInIfNeeded();
    if (_NO_ADS_ButtonReact) _NO_ADS_ButtonReact->reactAnimTime = 0.82f;
    OnHelpersChanged();
}

void ScreenGame::OnCoinValueChanged(int delta) {
    (void)delta;
    if (_coinAmount) _coinAmount->SetText(std::to_string(CurrencyManager::_pCoins()));
}

void ScreenGame::OnResourceChanged(EResourceType resourceType, int delta) {
    (void)resourceType;
    (void)delta;
    UpdateResourceSlots();
}

void ScreenGame::OnHelpersChanged() {
    // The counter's visibility follows the count shown before this refresh.
    const int shown = _helpersAmount ? ReadCount(_helpersAmount->GetText()) : 0;
    // If the text reads "0" while two helpers are free, this call keeps the counter hidden and
    // writes "2"; the next call away from the home area shows it.
    if (_helperCountObj) _helperCountObj->SetActive(!IsAtHomeSafeArea() && shown > 0);
    if (_helpersAmount && _helpersRect) _helpersAmount->SetText(std::to_string(FreeHelperCount()));
}

Platform::Sprite* ScreenGame::GetCurrencySprite() const { return _currencyIcon ? _currencyIcon->GetSprite() : nullptr; }

// Indicators pair with requesters by index: with three indicators and five requesters, the last
// two get none.
void ScreenGame::PlaceHelperIndicators(const std::vector<Platform::Vector3>& requesters) {
    if (!_indicatorPanel) return;
    const Platform::Rect rect = _indicatorPanel->GetRect();
    const Platform::Camera* camera = Platform::Camera::Main();
    const float width = static_cast<float>(Platform::Screen::Width());
    const float height = static_cast<float>(Platform::Screen::Height());
    std::size_t used = 0;
    for (const Platform::Vector3& position : requesters) {
        // Without a camera the loop ends before using any indicator, so the final loop hides them
        // all.
        if (used >= _helperIndicators.size() || !camera) break;
        Platform::RectTransform* indicator = _helperIndicators[used++].Get();
        if (!indicator) continue;
        float angle = 0;
        bool onScreen = false;
        const Platform::Vector3 point =
            ScreenPointEdgeClamp(WorldToScreenPointProjected(*camera, position), 0, angle, onScreen);
        // An on-screen helper needs no pointer but still uses up its indicator, which keeps the
        // pairing by index.
        if (onScreen) {
            indicator->GetSceneObject()->SetActive(false);
            continue;
        }
        indicator->GetSceneObject()->SetActive(true);
        // Rescales screen pixels to the panel's own rectangle. On a 1000-pixel-wide screen with a
        // panel from -500 to 500, x = 750 lands at 250.
        indicator->SetAnchoredPosition({rect.XMin() + (rect.XMax() - rect.XMin()) * point.x / width,
                                        rect.YMin() + (rect.YMax() - rect.YMin()) * point.y / height});
        // The clamp's angle grows from up toward right, opposite to a positive turn about z, hence
        // the minus.
        indicator->GetTransform()->SetLocalEulerAngles({0, 0, -angle});
    }
    for (std::size_t i = used; i < _helperIndicators.size(); ++i) {
        if (Platform::RectTransform* indicator = _helperIndicators[i].Get()) indicator->GetSceneObject()->SetActive(false);
    }
}

Platform::Vector3 ScreenGame::WorldToScreenPointProjected(const Platform::Camera& camera,
                                                          const Platform::Vector3& worldPos) {
    const Platform::Transform* t = camera.GetTransform();
    const Platform::Vector3 forward = t->Forward();
    const Platform::Vector3 toPoint = worldPos - t->Position();
    // Signed distance along the view direction; negative means behind the camera.
    const float a = Platform::Vector3::Dot(forward, toPoint);
    Platform::Vector3 p = worldPos;
    if (a < 0) {
        // Pushes the point forward by slightly more than its depth: at -10 it moves 10.1 and ends
        // 0.1 in front. Its sideways offset is unchanged, so left stays left.
        p = worldPos - forward * (a * 1.01f);
    } else if (a == 0) {
        // On the camera plane the move above is nothing and the point has no finite screen
        // point: it goes just in front, as a point just behind would.
        p = worldPos + forward * 0.01f;
    }
    return camera.WorldToScreenPoint(p);
}

Platform::Vector3 ScreenGame::ScreenPointEdgeClamp(const Platform::Vector3& screenPos, float edgeBuffer,
                                                   float& angleDeg, bool& onScreen) {
    const float width = static_cast<float>(Platform::Screen::Width());
    const float height = static_cast<float>(Platform::Screen::Height());
    // The bounds are strict, so a point exactly on the border counts as off-screen and gets an
    // indicator.
    if (screenPos.x > 0 && screenPos.x < width && screenPos.y > 0 && screenPos.y < height) {
        angleDeg = 0;
        onScreen = true;
        return screenPos;
    }
    onScreen = false;
    const float cx = width * 0.5f;
    const float cy = height * 0.5f;
    float nx = screenPos.x - cx;
    float ny = screenPos.y - cy;
    const float length = std::sqrt(nx * nx + ny * ny);
    if (length > 0) {
        nx /= length;
        ny /= length;
    }
    // The arguments are swapped from the usual order so that 0 is up and a quarter turn is right.
    const float theta = std::atan2(nx, ny);
    // Distances along the ray to the top or bottom edge and to a side edge; the nearer one is hit
    // first. On a 1000 by 600 screen, (1500, 1300) lies at 45 degrees: the distances are about 424
    // and 707, so the result is (800, 600).
    const float d = std::min(std::fabs((cy - edgeBuffer) / std::cos(theta)),
                             std::fabs((cx - edgeBuffer) / std::cos(theta + 1.5707964f)));
    angleDeg = theta * 57.29578f;
    return Platform::Vector3(cx + nx * d, cy + ny * d, screenPos.z);
}
