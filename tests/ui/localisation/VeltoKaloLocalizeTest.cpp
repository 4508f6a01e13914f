/*
 * Checks that a VeltoKaloLocalize component keeps the text component beside it in step with
 * LocalisationFacade. The label looks its key up when it is enabled or asked to, and again on each
 * text refresh event, so a language change reaches it through that event. Some tests load a sample
 * scene with a ready label, others build one by hand to control which text components it has. The
 * last test goes the whole way from a debug menu button to the label and through a restart.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Reset.h"
#include "platform/SceneObject.h"
#include "platform/assets/SceneManager.h"
#include "platform/device/Device.h"
#include "platform/io/Paths.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "support/LogCapture.h"
#include "tests/core/debugmenu/DebugMenuTestSupport.h"
#include "ui/localisation/LocalisationFacade.h"
#include "ui/localisation/VeltoKaloLocalize.h"

namespace {
using Platform::SceneObject;

const std::string kSample = std::string(CARRIAGES_SOURCE_ASSETS) + "/Samples/Localisation.scene.json";

// Counts what is written to it.
class CountingText : public Platform::Text {
public:
    // Counts each call before passing it on, including one that sets the text already there, so a
    // needless write shows up.
    void SetText(const std::string& text) override {
        ++writes;
        Platform::Text::SetText(text);
    }
    int writes = 0;
};

// Returns null when the label is absent from the scene or has no text component. After a reset the
// scene must be loaded again and the new pointer used.
Platform::Text* LoadSampleLabel() {
    Platform::SceneManager::LoadSceneFromFile(kSample);
    SceneObject* label = Testing::RT().FindObjectByName("PlayLabel");
    return label ? label->GetComponent<Platform::Text>() : nullptr;
}

class Localize : public ::testing::Test {
protected:
    // Must run before the scene is loaded or the facade is used, as both depend on the starting
    // language.
    void SetUp() override { Platform::SystemInfo::Override().systemLanguage = Platform::SystemLanguage::French; }
    LocalisationFacade& Facade() { return LocalisationFacade::Instance(); }
};

TEST_F(Localize, TheSampleLabelFollowsTheLanguage) {
    Testing::LogCapture cap;
    Platform::Text* text = LoadSampleLabel();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(cap.Count(Platform::LogLevel::Error), 0u);
    EXPECT_EQ(text->GetText(), "Jouer");
    Facade().language("DE");
    EXPECT_EQ(text->GetText(), "Spielen");
    LocalisationFacade::ToggleLocalisationNodes();
    // The label rewrites itself on the refresh event, so the event is sent after the switch to
    // make the marker appear.
    LocalisationFacade::SendTextRefreshEvent();
    EXPECT_EQ(text->GetText(), "loc_QA");
}

TEST_F(Localize, AMissingKeyShowsTheKey) {
    Platform::Text* text = LoadSampleLabel();
    auto* localize = text->GetComponent<VeltoKaloLocalize>();
    localize->key = "menu/none";
    localize->SetTextFromKey();
    // A lookup without a result shows the key itself, which makes a missing translation easy to
    // spot on screen.
    EXPECT_EQ(text->GetText(), "menu/none");
    localize->key = "";
    text->SetText("kept");
    localize->SetTextFromKey();
    EXPECT_EQ(text->GetText(), "kept");
}

TEST_F(Localize, ADisabledLabelNoLongerFollows) {
    Platform::Text* text = LoadSampleLabel();
    text->GetComponent<VeltoKaloLocalize>()->SetEnabled(false);
    Facade().language("DE");
    EXPECT_EQ(text->GetText(), "Jouer");
    // The change to DE was missed while disabled, so enabling must look the text up again at once
    // and not wait for the next event.
    text->GetComponent<VeltoKaloLocalize>()->SetEnabled(true);
    EXPECT_EQ(text->GetText(), "Spielen");

    // A destroyed label must no longer be listening, or the language change below would call into
    // an object that is gone.
    Testing::RT().Destroy(text->GetSceneObject(), true);
    EXPECT_NO_THROW(Facade().language("EN"));
}

TEST_F(Localize, PrefersTheRichTextAndWritesOnlyAChange) {
    SceneObject* o = SceneObject::Create("Label");
    auto* plain = o->AddComponent<CountingText>();
    auto* rich = o->AddComponent<Platform::RichText>();
    auto* localize = o->AddComponent<VeltoKaloLocalize>();
    localize->key = "menu/play";
    localize->SetTextFromKey();
    EXPECT_EQ(rich->GetText(), "Jouer");
    // The plain text was added first and is still passed over completely, not written and then
    // replaced.
    EXPECT_EQ(plain->writes, 0);

    SceneObject* p = SceneObject::Create("Plain");
    auto* counted = p->AddComponent<CountingText>();
    auto* plainLocalize = p->AddComponent<VeltoKaloLocalize>();
    plainLocalize->key = "menu/play";
    plainLocalize->SetTextFromKey();
    plainLocalize->SetTextFromKey();
    // The third request for the same text. Only the first one differs from what the label holds,
    // so a single write is counted.
    LocalisationFacade::SendTextRefreshEvent();
    EXPECT_EQ(counted->GetText(), "Jouer");
    EXPECT_EQ(counted->writes, 1);

    // The plain text, once taken, stays in use.
    auto* laterRich = p->AddComponent<Platform::RichText>();
    Facade().language("DE");
    EXPECT_EQ(counted->GetText(), "Spielen");
    EXPECT_EQ(laterRich->GetText(), "");
}

TEST_F(Localize, DoesNothingWhileNotPlaying) {
    Testing::RT().SetPlaying(false);
    SceneObject* o = SceneObject::Create("Label");
    auto* text = o->AddComponent<Platform::Text>();
    auto* localize = o->AddComponent<VeltoKaloLocalize>();
    localize->key = "menu/play";
    // Switching the component off and on repeats its enabling step now that the key is set; the
    // text must still stay untouched.
    localize->SetEnabled(false);
    localize->SetEnabled(true);
    EXPECT_EQ(text->GetText(), "");
    // Puts the shared runtime back into play mode for whatever runs after this test.
    Testing::RT().SetPlaying(true);
}

// The run the game's screens make: a French device, the debug page's "LANGUAGES" and "DE".
class LocalizeThroughTheDebugPage : public Testing::DebugMenuTest {
protected:
    // The device language comes before the base set-up so that anything made there already starts
    // in French.
    void SetUp() override {
        Platform::SystemInfo::Override().systemLanguage = Platform::SystemLanguage::French;
        Testing::DebugMenuTest::SetUp();
    }
};

TEST_F(LocalizeThroughTheDebugPage, TheChosenLanguageShowsAndStartsTheNextRun) {
    Platform::Text* text = LoadSampleLabel();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "Jouer");
    Open();
    Press("LOCALISATION FACADE");
    Press("LANGUAGES");
    Press("DE");
    EXPECT_EQ(text->GetText(), "Spielen");

    // In the store's file, not only in memory.
    Platform::PlayerPrefs::Reopen();
    EXPECT_EQ(Platform::PlayerPrefs::GetString("LFFL"), "DE");

    const std::string dir = Platform::Paths::PersistentDataPath();
    // Stands in for quitting and starting again. The data directory is carried over by hand and
    // the device is still French, so the German label can come only from the stored choice.
    Platform::ResetRegistry::ResetAll();
    Platform::Paths::SetPersistentDataPath(dir);
    Platform::SystemInfo::Override().systemLanguage = Platform::SystemLanguage::French;
    Platform::Text* next = LoadSampleLabel();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetText(), "Spielen");
}

}  // namespace
