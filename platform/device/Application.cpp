/*
 * Records each requested address, then passes it to the installed opener or, without one, logs it.
 * The list and the opener share one state that a reset replaces, so an opener has to be installed
 * again afterwards.
 */
#include "platform/device/Application.h"

#include <utility>

#include "platform/Log.h"
#include "platform/Reset.h"

namespace Platform {

namespace {
struct State {
    std::vector<std::string> opened;
    Application::UrlOpener opener;
};
State& S() {
    static State state;
    // Being static, this registers the reset hook once, on first use.
    static const bool registered = ResetRegistry::Add([] { state = State{}; });
    (void)registered;
    return state;
}
}  // namespace

void Application::OpenURL(const std::string& address) {
    State& s = S();
    s.opened.push_back(address);
    if (s.opener) {
        s.opener(address);
        return;
    }
    Log::Info("Application.OpenURL (headless): " + address);
}

const std::vector<std::string>& Application::OpenedURLs() { return S().opened; }

void Application::SetUrlOpener(UrlOpener opener) { S().opener = std::move(opener); }

}  // namespace Platform
