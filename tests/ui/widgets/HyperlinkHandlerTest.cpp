/*
 * Feeds links straight to HandleLink, with no canvas or pointer input, and checks where each one
 * ends up. Subscribers of _OnHandleLink come first, then the function given to SetOpenURLFunction,
 * and last a default that passes only web addresses to the browser. Results are read from recorded
 * state: the opened URLs and a log capture. SetOpenURLFunction is called on the class and not on a
 * handler, so the second test needs to start with no override in place.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/SceneObject.h"
#include "platform/device/Application.h"
#include "platform/graphics/Camera.h"
#include "platform/ui/RichText.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"
#include "ui/widgets/HyperlinkHandler.h"

using Platform::Application;
using Platform::LogLevel;
using Platform::SceneObject;
using VeltoEngine::HyperlinkHandler;

namespace {

// The text component goes on before the handler and on the same object, because the handler looks
// it up there.
HyperlinkHandler* MakeHandler() {
    SceneObject* o = SceneObject::Create("terms");
    o->AddComponent<Platform::RichText>()->SetText("See <link=\"https://example.org/terms\">terms</link>");
    return o->AddComponent<HyperlinkHandler>();
}

TEST(HyperlinkHandler, SubscribersAloneGetTheLinkAndEveryLinkIsLogged) {
    HyperlinkHandler* handler = MakeHandler();
    int overridden = 0;
    HyperlinkHandler::SetOpenURLFunction([&](const std::string&) { ++overridden; });
    std::vector<std::string> got;
    auto cb = handler->_OnHandleLink.Add([&](const std::string& link) { got.push_back(link); });
    Testing::LogCapture log;
    handler->HandleLink("https://example.org/terms");
    EXPECT_EQ(got, (std::vector<std::string>{"https://example.org/terms"}));
    EXPECT_EQ(overridden, 0);
    EXPECT_TRUE(Application::OpenedURLs().empty());
    EXPECT_TRUE(log.HasExact(LogLevel::Info, "[HyperlinkHandler] HandleLink: https://example.org/terms"));

    // With its one subscriber removed by the token from Add, the handler falls through to the
    // override.
    handler->_OnHandleLink.Remove(cb);
    handler->HandleLink("privacy");
    EXPECT_EQ(overridden, 1);  // no subscribers: the override, which takes any link
    EXPECT_EQ(got.size(), 1u);
    EXPECT_TRUE(Application::OpenedURLs().empty());
}

TEST(HyperlinkHandler, WithoutAnOverrideOnlyWebAddressesReachTheBrowser) {
    HyperlinkHandler* handler = MakeHandler();
    Testing::LogCapture log;
    struct Case {
        std::string link;
        bool opened;
    };
    const std::vector<Case> cases = {
        {"https://example.org/terms", true},
        {"HTTP://example.org/", true},
        {"file:///data/app/secret", false},
        {"intent://scan/#Intent;end", false},
        {"javascript:alert(1)", false},
        {"http:/short", false},
    };
    // OpenedURLs keeps growing over the loop, so a refused link is proved by the list staying as
    // it was: two entries after the second case and still two after the sixth.
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        handler->HandleLink(c.link);
        if (c.opened) expected.push_back(c.link);
        EXPECT_EQ(Application::OpenedURLs(), expected) << c.link;
        EXPECT_EQ(log.HasExact(LogLevel::Warning, "[HyperlinkHandler] DefaultHandleLink: Refused: " + c.link),
                  !c.opened)
            << c.link;
    }
}

TEST(HyperlinkHandler, FindsItsRichTextOnFirstUseAndTakesTheCameraOverride) {
    HyperlinkHandler* handler = MakeHandler();
    // Has to be read before _pTmpro(), which does the lookup.
    EXPECT_EQ(handler->_tmpro.Get(), nullptr);
    EXPECT_EQ(handler->_pTmpro(), handler->GetComponent<Platform::RichText>());
    EXPECT_EQ(handler->_pCamera(), nullptr);
    auto* camera = SceneObject::Create("ui camera")->AddComponent<Platform::Camera>();
    handler->_uiCameraOverride.Reset(camera);
    EXPECT_EQ(handler->_pCamera(), camera);
}

}  // namespace
