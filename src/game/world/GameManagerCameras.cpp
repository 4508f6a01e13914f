// The game manager's cameras, their shake and pan, and the game's debug pages.
#include <memory>
#include <set>
#include <string>

#include "ads/AdFacade.h"
#include "core/debugmenu/VeltoDebugMenu.h"
#include "core/debugmenu/VeltoDebugMenuButton.h"
#include "core/debugmenu/VeltoDebugMenuManager.h"
#include "device/FidelityFacade.h"
#include "diagnostics/MaterialColorManager.h"
#include "game/characters/CharacterBase.h"
#include "game/screens/ScreenLayerEffects.h"
#include "game/world/CurrencyManager.h"
#include "game/world/GameManager.h"
#include "game/world/ResourceManager.h"
#include "platform/DelayedCalls.h"
#include "platform/Log.h"
#include "platform/Reset.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/input/Joystick.h"
#include "ui/widgets/Faders.h"

using VeltoEngine::Ads::AdFacade;

// Registers the entry type on its own, with no base type, because the reflection list of
// GameManager has `_cameraParams`, an array of these entries.
PLATFORM_REGISTER(GameManager::CameraParams, void,
    f.Field("_camera", &Self::_camera);
    f.Field("_virtualCamera", &Self::_virtualCamera));

Platform::Ref<Platform::CameraBrain> GameManager::_brain;
// The noise component of the shake in progress. It is remembered because the active camera may
// change before the shake ends, and the component whose gain was raised is the one that has to be
// silenced.
Platform::Ref<Platform::CameraNoise> GameManager::_channelPerlin;

namespace {
// Cameras already warned about having no noise, by object id (0: no active camera).
std::set<int> g_warnedWithoutNoise;

// The constant exists only so that the registration runs during static initialisation. The lambda
// empties state that would otherwise outlive a run, including the warned ids, so a new run can
// warn about the same camera again.
[[maybe_unused]] const bool kReset = Platform::ResetRegistry::Add([] {
    g_warnedWithoutNoise.clear();
    GameManager::_brain.Reset();
    GameManager::_channelPerlin.Reset();
});

// Null while there is no player; SetCameraFollowTarget and WarpCameras hand that null on to the
// cameras.
Platform::Transform* PlayerTransform() {
    CharacterBase* player = GameManager::_pPlayer();
    return player ? player->GetTransform() : nullptr;
}

// An entry without a camera is skipped, while null transforms are passed on as they are.
void Aim(Platform::VirtualCamera* vc, Platform::Transform* follow, Platform::Transform* lookAt) {
    if (!vc) return;
    vc->SetFollow(follow);
    vc->SetLookAt(lookAt);
}
}  // namespace

std::string GameManager::CameraName(ECamera camera) {
    switch (camera) {
        case ECamera::FOLLOW: return "FOLLOW";
        case ECamera::FRONT: return "FRONT";
        case ECamera::OPENING_CUT_SCENE_1: return "OPENING_CUT_SCENE_1";
        case ECamera::OPENING_CUT_SCENE_2: return "OPENING_CUT_SCENE_2";
        case ECamera::RESCUE_CUT_SCENE_1: return "RESCUE_CUT_SCENE_1";
        case ECamera::RESCUE_CUT_SCENE_2: return "RESCUE_CUT_SCENE_2";
        case ECamera::RESCUE_CUT_SCENE_3: return "RESCUE_CUT_SCENE_3";
        case ECamera::RESCUE_CUT_SCENE_4: return "RESCUE_CUT_SCENE_4";
        case ECamera::OPENING_CUT_SCENE_3: return "OPENING_CUT_SCENE_3";
        case ECamera::STATION: return "STATION";
    }
    // Reached only by a value outside the enum, so 12 gives "12". With no default label in the
    // switch, a compiler can point out an enumerator that was added without a name.
    return std::to_string(static_cast<int>(camera));
}

// The side effects of the chosen id come before the instance check, so they happen even when there
// is no manager whose cameras could be switched.
void GameManager::SwitchCamera(ECamera camera) {
    if (camera == ECamera::FOLLOW) {
        if (CharacterBase* player = _player.Get()) player->ToggleNavAgent(true);
    } else if (camera == ECamera::FRONT || camera == ECamera::STATION) {
        if (ScreenLayerEffects* effects = ScreenLayerEffects::_pInstance()) effects->ReturnAllMovers();
    }
    GameManager* self = _instance.Get();
    if (!self) return;
    // Each entry is written, not just the chosen ones, so the previous camera loses its priority
    // in the same pass. With entries FOLLOW, FRONT, FRONT, a switch to FRONT writes 0, 1, 1; an id
    // without an entry leaves all of them at 0.
    for (const CameraParams& p : self->_cameraParams)
        if (Platform::VirtualCamera* vc = p._virtualCamera.Get()) vc->SetPriority(p._camera == camera ? 1 : 0);
}

void GameManager::SetCameraTarget(ECamera camera, Platform::Transform* follow, Platform::Transform* lookAt) {
    GameManager* self = _instance.Get();
    if (!self) return;
    for (const CameraParams& p : self->_cameraParams) {
        if (p._camera != camera) continue;
        Platform::Log::Info("SetCameraTarget:" + CameraName(camera));
        Aim(p._virtualCamera.Get(), follow, lookAt);
    }
}

// An instance method without parameters, because PanFollowCameraToTarget schedules it by its name
// string. Renaming it means changing that string and the reflected method name too. It also
// replaces whatever targets SetCameraTarget gave to these three ids.
void GameManager::SetCameraFollowTarget() {
    Platform::Transform* player = PlayerTransform();
    for (const CameraParams& p : _cameraParams)
        if (p._camera == ECamera::FOLLOW || p._camera == ECamera::STATION || p._camera == ECamera::OPENING_CUT_SCENE_3)
            Aim(p._virtualCamera.Get(), player, player);
}

void GameManager::WarpCameras(const Platform::Vector3& delta) {
    GameManager* self = _instance.Get();
    if (!self) return;
    Platform::Transform* player = PlayerTransform();
    // Cameras of priority 0 are told as well, so one that is switched to later has also taken the
    // jump into account. `delta` is a displacement: a player moved from x = 10 to x = 110 gives
    // +100 on x.
    for (const CameraParams& p : self->_cameraParams)
        if (Platform::VirtualCamera* vc = p._virtualCamera.Get()) vc->OnTargetObjectWarped(player, delta);
}

void GameManager::ShakeCamera(float intensity, float duration, float frequency) {
    if (!_brain || _shakeDuration > 0.0f) return;
    // Low-fidelity devices get a shorter, slower shake of the same intensity: 1 s at frequency 2
    // becomes 0.75 s at 0.764.
    if (FidelityFacade::_pExists() && FidelityFacade::_pInstance()->_pIsLowFidelity()) {
        duration *= 0.75f;
        frequency *= 0.382f;
    }
    Platform::VirtualCamera* active = _brain->ActiveVirtualCamera();
    Platform::CameraNoise* noise = active ? active->GetComponent<Platform::CameraNoise>() : nullptr;
    if (!noise) {
        // Scene data without noise must not break the payment that asked for the shake.
        const int id = active ? active->GetSceneObject()->GetInstanceID() : 0;
        // `insert` reports true only the first time an id is added, so repeated shakes on one
        // camera log a single warning.
        if (g_warnedWithoutNoise.insert(id).second)
            Platform::Log::Warning(std::string(DEBUG_LOG_PREFIX) + " ShakeCamera: no noise on " +
                                   (active ? active->GetSceneObject()->Name() : std::string("<no camera>")));
        // Leaves before the duration is set, so a shake that could not start does not block the
        // next one.
        return;
    }
    _channelPerlin.Reset(noise);
    noise->amplitudeGain = intensity;
    noise->frequencyGain = frequency;
    // A value above zero marks the shake as running: it makes ShakeCamera refuse others and
    // UpdateCameraShake count down.
    _shakeDuration = duration;
}

void GameManager::UpdateCameraShake() {
    if (_shakeDuration <= 0.0f) return;
    Platform::CameraNoise* noise = _channelPerlin.Get();
    if (!noise) {
        // Its camera went with a scene: left running, no later shake could ever start.
        _shakeDuration = 0.0f;
        return;
    }
    // Unscaled time lets the shake run out even while the game's time scale is 0.
    _shakeDuration -= Platform::Time::UnscaledDeltaTime();
    // The amplitude is cleared on the step that takes the counter to zero or below: 0.05 s with
    // steps of 0.02 s goes 0.03, 0.01, -0.01 and ends on the third. The frequency stays, as the
    // next shake writes its own.
    if (_shakeDuration <= 0.0f) noise->amplitudeGain = 0.0f;
}

// Changes targets only, not priorities, so the pan shows only while a FOLLOW camera is the active
// one.
void GameManager::PanFollowCameraToTarget(Platform::Transform* targetTrans, float holdTime) {
    GameManager* self = _instance.Get();
    if (!self) return;
    for (const CameraParams& p : self->_cameraParams)
        if (p._camera == ECamera::FOLLOW) Aim(p._virtualCamera.Get(), targetTrans, targetTrans);
    // Cancelling first keeps an older return from cutting the new pan short. With a hold of 3 s
    // begun at 0 s and another at 2 s, the return due at 3 s is dropped and the camera goes back
    // at 5 s.
    Platform::CancelInvoke(*self, "SetCameraFollowTarget");
    Platform::Invoke(*self, "SetCameraFollowTarget", holdTime);
}

Platform::VirtualCamera* GameManager::GetActiveCamera() { return _brain ? _brain->ActiveVirtualCamera() : nullptr; }

// Null has two meanings here: no active camera, or an active camera that follows nothing.
Platform::Transform* GameManager::GetActiveFollowTarget() {
    Platform::VirtualCamera* vc = GetActiveCamera();
    return vc ? vc->Follow() : nullptr;
}

void GameManager::FadeJoystick(float finalAlpha, float duration, bool isInteractable) {
    if (JoystickFader::_pExists()) JoystickFader::_pInstance()->Fade(finalAlpha, duration, isInteractable);
}

bool GameManager::ToggleJoystickVisuals() {
    Platform::Joystick* stick = Platform::Joystick::Find(JOYSTICK_NAME);
    if (!stick) return false;
    // The control itself switches the base, knob, highlight and tension images with its flag.
    stick->SetHideVisuals(!stick->HideVisuals());
    return true;
}

// Builds each page, fills it with buttons and registers it last. The button actions run long after
// this method has returned, so they capture by value and look up the objects they need when
// pressed.
void GameManager::AddDebugMenu() {
    using Button = VeltoDebugMenuButton;
    auto page = [](const char* name) { return std::make_shared<VeltoDebugMenu>(name, false); };
    auto button = [](VeltoDebugMenu& on, const char* text, std::function<void()> press) {
        on.AddButton(std::make_shared<Button>(on, text, std::move(press)));
    };
    auto closeMenu = [] {
        if (VeltoDebugMenuManager* m = VeltoDebugMenuManager::_pInstance()) m->ExitAllMenus();
    };
    // Returns the action for one resource type; the type is copied into it because the parameter
    // is gone by the time of the press.
    auto addResource = [](GlobalDefines::EResourceType type) {
        return [type] { ResourceManager::AddResource(type, 50, Platform::Vector3::Zero(), true); };
    };
    // Takes the operation as a member pointer and fetches the facade at the press, so the page can
    // be built before the facade exists. A press without one does nothing.
    auto withAds = [](void (AdFacade::*op)()) {
        return [op] {
            if (AdFacade* ads = AdFacade::_pInstance()) (ads->*op)();
        };
    };

    auto coins = page("Coins");
    button(*coins, "Add 50", [] {
        // Fifty calls of one coin each, whereas the resource buttons pass 50 in a single call.
        for (int i = 0; i < 50; ++i) CurrencyManager::AddCoin(Platform::Vector3::Zero(), 1);
    });
    auto helpers = page("Helpers");
    button(*helpers, "Add Helper", [] { CheatAddHelperToTrain(); });
    auto resources = page("Resources");
    button(*resources, "Add 50 Wood", addResource(GlobalDefines::EResourceType::WOOD));
    button(*resources, "Add 50 Rope", addResource(GlobalDefines::EResourceType::ROPE));
    button(*resources, "Add 50 Metal", addResource(GlobalDefines::EResourceType::METAL));
    auto ads = page("ADS");
    button(*ads, "Disable IS", withAds(&AdFacade::RemoveAds));
    button(*ads, "Enable IS", withAds(&AdFacade::DebugUnremoveAds));
    auto colors = page("Colors");
    // The colour buttons open their changer first and then close the debug menus.
    button(*colors, "Player", [closeMenu] {
        MaterialColorManager::ShowPlayerColorChanger();
        closeMenu();
    });
    button(*colors, "Zombie", [closeMenu] {
        MaterialColorManager::ShowZombieColorChanger();
        closeMenu();
    });
    button(*colors, "Helper", [closeMenu] {
        MaterialColorManager::ShowHelperColorChanger();
        closeMenu();
    });
    auto joystick = page("Joystick");
    // The label is a function instead of fixed text because it depends on the current state of the
    // joystick. Without a joystick it reads "Hide Joystick" and the press changes nothing.
    joystick->AddButton(std::make_shared<Button>(
        *joystick,
        [] {
            const Platform::Joystick* stick = Platform::Joystick::Find(JOYSTICK_NAME);
            return stick && stick->HideVisuals() ? std::string("Show Joystick") : std::string("Hide Joystick");
        },
        [] { ToggleJoystickVisuals(); }));
    auto fps = page("FPS");
    button(*fps, "Toggle FPS", [] { ToggleFPSDisplay(); });

    // A new page has to be added to this list as well, or it is built and then dropped when the
    // method ends.
    for (const auto& p : {coins, helpers, resources, ads, colors, joystick, fps})
        VeltoDebugMenuManager::RegisterRootDebugMenu(p);
}
