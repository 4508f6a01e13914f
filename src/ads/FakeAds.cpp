/*
 * Simulates ads with an on-screen GUI and wires the simulation into the ad controllers. FakeAds is
 * a single registered instance with one EAdState per ad type: preparing waits and then sets READY,
 * and a full-screen show goes through SHOW_REQUESTED and SHOWING back to READY. Starting such a
 * show only stores its caption and callbacks; OnGui then opens, draws and closes the ad while
 * OnFrame runs the countdown. AdSystem_FakeAds installs delegates that call FakeAds and passes it
 * callbacks that return as the base's network events.
 */
#include "ads/FakeAds.h"

#include <cmath>
#include <utility>

#include "platform/Log.h"
#include "platform/Reset.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/device/Device.h"
#include "platform/gui/Gui.h"
#include "ui/input/QGUIInputBlocker.h"

namespace VeltoEngine::Ads {

namespace {
const std::string kTag = FakeAds::LOG_TAG;

// Holds a handle and not an owning pointer. The first call also registers, once, a function that
// clears the handle when the registry resets, so an instance from an earlier run is not mistaken
// for a current one.
Platform::Ref<FakeAds>& Instance() {
    static Platform::Ref<FakeAds> instance;
    static const bool registered = Platform::ResetRegistry::Add([] { instance.Reset(); });
    (void)registered;
    return instance;
}

// Callbacks are optional, and one taken out with std::exchange leaves null behind; the test makes
// both cases do nothing.
void Run(const FakeAds::Action& action) {
    if (action) action();
}
}  // namespace

FakeAds* FakeAds::_pInstance() { return Instance().Get(); }

void FakeAds::OnCreate() {
    // A second instance takes its whole scene object down with it. It returns before
    // _isOwnInstance is set, so its OnDestroy leaves the first instance registered.
    if (_pInstance()) {
        Platform::Log::Error(kTag + "Instance already exists", this);
        Platform::Runtime::Get().Destroy(GetSceneObject());
        return;
    }
    Instance().Reset(this);
    _isOwnInstance = true;
    Platform::Gui::Attach();
}

void FakeAds::OnDestroy() {
    if (_isOwnInstance && Instance().Get() == this) Instance().Reset();
}

// --- preparing ---

Platform::Routine FakeAds::PrepareAd(EAdState* state, Action onReady) {
    *state = EAdState::PREPARING;
    // onReady is taken by value so that it lives in the coroutine across this wait. The state
    // turns READY before onReady runs, so a callback that checks or shows the ad at once finds it
    // ready.
    co_await Platform::WaitForSeconds(_adPrepareTime);
    *state = EAdState::READY;
    Run(onReady);
}

void FakeAds::PrepareInterstitial(Action onReady) {
    Platform::StartRoutine(*this, PrepareAd(&_interstitialState, std::move(onReady)));
}
void FakeAds::PrepareBanner(Action onReady) {
    Platform::StartRoutine(*this, PrepareAd(&_bannerState, std::move(onReady)));
}
void FakeAds::PrepareRewardVideo(Action onReady) {
    Platform::StartRoutine(*this, PrepareAd(&_rewardVideoState, std::move(onReady)));
}

// --- full-screen ads ---

void FakeAds::ShowFullScreen(EAdState& state, const char* caption, const char* notReadyError, Action onShown,
                             Action onClosed) {
    // Only READY goes on. An ad that is not ready logs an error, one already requested or showing
    // returns quietly, and in both cases neither callback is kept.
    switch (state) {
        case EAdState::NOT_READY:
        case EAdState::PREPARING: Platform::Log::Error(kTag + notReadyError, this); return;
        case EAdState::SHOW_REQUESTED:
        case EAdState::SHOWING: return;
        case EAdState::READY: break;
    }
    // The ad stays in this state until the next GUI pass opens it, so a repeated show call in
    // between is ignored.
    state = EAdState::SHOW_REQUESTED;
    Platform::Ref<FakeAds> self(this);
    // Points at a state member of this FakeAds. The lambdas therefore write through it only after
    // the handle has shown that the object still exists; the caller's callback runs either way.
    EAdState* s = &state;
    BeginFullScreenAdGUI(
        caption,
        [self, s, onShown = std::move(onShown)] {
            if (FakeAds* fake = self.Get()) {
                *s = EAdState::SHOWING;
                fake->BlockGameInput(true);
            }
            Run(onShown);
        },
        [self, s, onClosed = std::move(onClosed)] {
            // State and input are restored before onClosed runs, so a callback that asks for the
            // next ad finds this one READY again, with no new prepare.
            if (FakeAds* fake = self.Get()) {
                *s = EAdState::READY;
                fake->BlockGameInput(false);
            }
            Run(onClosed);
        });
}

void FakeAds::ShowInterstitial(Action onShown, Action /*onClick*/, Action onContinue) {
    ShowFullScreen(_interstitialState, "interstitial", "ShowInterstitial failed; not ready", std::move(onShown),
                   std::move(onContinue));
}

void FakeAds::ShowRewardVideo(Action onShown, Action /*onClick*/, Action onContinue, Action onComplete) {
    // A simulated video always counts as watched to the end.
    ShowFullScreen(_rewardVideoState, "rewardVideo", "ShowRewardVideo failed; not ready", std::move(onShown),
                   [onContinue = std::move(onContinue), onComplete = std::move(onComplete)] {
                       // Close comes before completion, both in the same call. A listener must
                       // therefore not treat the close alone as proof that the video was
                       // abandoned.
                       Run(onContinue);
                       Run(onComplete);
                   });
}

void FakeAds::BeginFullScreenAdGUI(const std::string& text, Action onOpened, Action onClosed) {
    Platform::Log::Info(kTag + "BeginFullScreenAdGUI: " + text, this);
    if (_isShowingFullScreenAdGUI) {
        Platform::Log::Error(kTag + "BeginFullScreenAdGUI: Already showing full screen ad", this);
        return;
    }
    // There is one set of caption, timer and callbacks, shared by interstitials and rewarded
    // videos, so only one full-screen ad can run at a time. onOpened is not called here but from
    // the next OnGui.
    _fullScreenAdGUIText = text;
    _fullScreenAdGUITimer = FULL_SCREEN_AD_GUI_COUNTDOWN;
    _onFullScreenAdGUIOpened = std::move(onOpened);
    _onFullScreenAdGUIClosed = std::move(onClosed);
    _isShowingFullScreenAdGUI = true;
}

void FakeAds::EndFullScreenAdGUI() {
    Platform::Log::Info(kTag + "EndFullScreenAdGUI", this);
    // The flag is cleared and the callback taken out before it runs. A callback that starts
    // another ad can then store its own, which a reset after the call would wipe out.
    _isShowingFullScreenAdGUI = false;
    Run(std::exchange(_onFullScreenAdGUIClosed, nullptr));
}

void FakeAds::BlockGameInput(bool wantBlocked) {
    Platform::Log::Info(kTag + "BlockGameInput: " + (wantBlocked ? "True" : "False"), this);
    // UI input only: the immediate-mode GUI stays live, or the ad could not be dismissed.
    QGUIInputBlocker::RequestInputBlocked(wantBlocked, this, 0);
}

// Real time: a person looks at the countdown whatever the game's time scale.
void FakeAds::OnFrame() {
    if (_isShowingFullScreenAdGUI) _fullScreenAdGUITimer -= Platform::Time::UnscaledDeltaTime();
}

// --- banner ---

void FakeAds::ShowBanner(Action onShown, Action onClick) {
    switch (_bannerState) {
        case EAdState::NOT_READY:
        case EAdState::PREPARING: Platform::Log::Error(kTag + "ShowBanner failed; not ready", this); return;
        // The banner is already up, so only its click callback is replaced and onShown does not
        // run a second time.
        case EAdState::SHOW_REQUESTED:
        case EAdState::SHOWING: _onBannerClick = std::move(onClick); return;
        case EAdState::READY: break;
    }
    _onBannerClick = std::move(onClick);
    // Goes straight to SHOWING without SHOW_REQUESTED, and onShown runs inside this call, whereas
    // a full-screen ad waits for the GUI pass.
    _bannerState = EAdState::SHOWING;
    Run(onShown);
}

void FakeAds::HideBanner() { _bannerState = EAdState::READY; }

// --- drawing ---

void FakeAds::OnGui() {
    const float width = static_cast<float>(Platform::Screen::Width());
    const float height = static_cast<float>(Platform::Screen::Height());
    if (_isShowingFullScreenAdGUI) {
        // Taken out as it is called, so it runs in the first pass of an ad and not in the later
        // ones.
        Run(std::exchange(_onFullScreenAdGUIOpened, nullptr));
        // The callback just run may have ended the ad; then there is nothing left to draw in this
        // pass.
        if (!_isShowingFullScreenAdGUI) return;
        std::string caption = _fullScreenAdGUIText;
        if (_fullScreenAdGUITimer > 0)
            caption += ": " + std::to_string(static_cast<long>(std::round(_fullScreenAdGUITimer + 0.999f)));
        // Made on the first full-screen draw and reused. It is a separate style based on the
        // skin's button, so the white text and the font size do not reach other buttons.
        if (!_fullScreenAdGUIButtonStyle) {
            _fullScreenAdGUIButtonStyle = std::make_unique<Platform::GuiStyle>(Platform::Gui::Skin()->button());
            _fullScreenAdGUIButtonStyle->textColor = Platform::Color::White();
            _fullScreenAdGUIButtonStyle->fontSize = FULL_SCREEN_AD_FONT_SIZE;
        }
        // The button call must stay on the left of &&, because it also draws the ad. With the
        // timer tested first, the screen would stay empty during the countdown. A press with 1.5
        // seconds left is ignored; at 0 or below it closes the ad.
        if (Platform::Gui::Button(Platform::Rect(0, 0, width, height), caption, _fullScreenAdGUIButtonStyle.get()) &&
            _fullScreenAdGUITimer <= 0)
            EndFullScreenAdGUI();
        // Leaves the banner undrawn while a full-screen ad is up.
        return;
    }
    // The state is tested first, so the button is drawn only for a showing banner. The click
    // callback is not taken out here, so each press calls it again.
    if (_bannerState == EAdState::SHOWING &&
        Platform::Gui::Button(Platform::Rect(0, height - BANNER_HEIGHT, width, BANNER_HEIGHT), "BANNER AD"))
        Run(_onBannerClick);
}

// --- the ad system ---

void AdSystem_FakeAds::Add_pOnAdRevenue(const DOnAdRevenue&) {
    Platform::Log::Warning(std::string(LOG_TAG) + "_pOnAdImpression not implemented", this);
}
void AdSystem_FakeAds::Remove_pOnAdRevenue(const DOnAdRevenue&) {
    Platform::Log::Warning(std::string(LOG_TAG) + "_pOnAdImpression not implemented", this);
}

bool AdSystem_FakeAds::Initialise(std::function<void()> onComplete) {
    // This flag alone decides. When off, the result is false and onComplete does not run; when on,
    // onComplete runs before true is returned, as IAdSystem allows.
    if (!_fakeAdsOnDevice) return false;
    if (onComplete) onComplete();
    return true;
}

void AdSystem_FakeAds::OnCreate() {
    AdSystemBase::OnCreate();
    // The simulated ads are reached when asked, so their object may come after this one. Their
    // callbacks may outlive the system: each goes through a handle.
    const Platform::Ref<AdSystem_FakeAds> self(this);
    auto fake = [] { return FakeAds::_pInstance(); };
    // Turns a network event method into a callback without arguments. The simulation knows no
    // placements, so the event carries none: raise(&AdSystemBase::OnBannerAdReady) ends in the
    // banner controller's OnReady with no id.
    auto raise = [self](void (AdSystemBase::*event)(const PlacementID&)) {
        return [self, event] {
            if (AdSystem_FakeAds* system = self.Get()) (system->*event)(std::nullopt);
        };
    };
    auto missing = [this](const char* what) {
        Platform::Log::Error(std::string(LOG_TAG) + what + ": No FakeAds instance", this);
    };

    // Without an instance the ready checks answer false and log nothing, unlike the prepare and
    // show delegates below.
    _pInterstitialAdReady([fake](const PlacementID&) { return fake() && fake()->_pInterstitialReady(); });
    _pBannerAdReady([fake](const PlacementID&) { return fake() && fake()->_pBannerReady(); });
    _pRewardVideoAdReady([fake](const PlacementID&) { return fake() && fake()->_pRewardVideoReady(); });

    // Captured by copy because the delegates outlive this method: references to the local fake,
    // raise and missing would dangle once OnCreate returns.
    _pPrepareInterstitialAd([=](const PlacementID&) {
        if (FakeAds* f = fake()) f->PrepareInterstitial(raise(&AdSystemBase::OnInterstitialAdReady));
        else missing("PrepareInterstitial");
    });
    _pPrepareBannerAd([=](const PlacementID&) {
        if (FakeAds* f = fake()) f->PrepareBanner(raise(&AdSystemBase::OnBannerAdReady));
        else missing("PrepareBanner");
    });
    _pPrepareRewardVideoAd([=](const PlacementID&) {
        if (FakeAds* f = fake()) f->PrepareRewardVideo(raise(&AdSystemBase::OnRewardVideoAdReady));
        else missing("PrepareRewardVideo");
    });

    _pShowInterstitialAd([=](const PlacementID&) {
        if (FakeAds* f = fake())
            f->ShowInterstitial(raise(&AdSystemBase::OnInterstitialAdShown), raise(&AdSystemBase::OnInterstitialAdClicked),
                                raise(&AdSystemBase::OnInterstitialAdClosed));
        else missing("ShowInterstitial");
    });
    _pShowBannerAd([=](const PlacementID&) {
        if (FakeAds* f = fake())
            f->ShowBanner(raise(&AdSystemBase::OnBannerAdShown), raise(&AdSystemBase::OnBannerAdClicked));
        else missing("ShowBanner");
    });
    // The last two callbacks go to different events, closed and completed; FakeAds runs them in
    // that order when the ad is dismissed.
    _pShowRewardVideoAd([=](const PlacementID&) {
        if (FakeAds* f = fake())
            f->ShowRewardVideo(raise(&AdSystemBase::OnRewardVideoAdShown), raise(&AdSystemBase::OnRewardVideoAdClicked),
                               raise(&AdSystemBase::OnRewardVideoAdClosed),
                               raise(&AdSystemBase::OnRewardVideoAdCompleted));
        else missing("ShowRewardVideo");
    });
    // With no instance there is no banner to hide, so this does nothing and logs nothing.
    _pHideBannerAd([fake](const PlacementID&) {
        if (FakeAds* f = fake()) f->HideBanner();
    });
}

}  // namespace VeltoEngine::Ads
