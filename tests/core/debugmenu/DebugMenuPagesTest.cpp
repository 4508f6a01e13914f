/*
 * Checks debug menu pages and buttons as plain objects, with no manager and no frames stepped.
 * Showing a page or refreshing its text is what runs its text functions, so the checks call those
 * by hand and then compare the stored text. The table runs small independent cases, each on pages
 * of its own. The list of root pages is static and outlives a case, so the loop cleans it up
 * afterwards.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/debugmenu/VeltoDebugMenuButton.h"
#include "core/debugmenu/VeltoDebugMenuManager.h"
#include "core/debugmenu/VeltoDebugMenu_TwoInfoColumns.h"

namespace {

using Page = std::shared_ptr<VeltoDebugMenu>;
// Button ids are numbered per page, so a fresh page begins again at 0 with its back button.
Page MakePage(const std::string& name) { return std::make_shared<VeltoDebugMenu>(name, false); }
// The size is compared first because the subtraction is unsigned and would wrap round for a string
// shorter than the tail. For "P_Button_3" and "_Button_3" the comparison starts at 10 - 9 = 1.
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// None of these needs a manager: pages are built, filled and registered before one exists.
TEST(DebugMenuPages, BuildFillAndRegisterWithoutManager) {
    // The cases would prove nothing about working without a manager if an earlier test had left
    // one alive.
    ASSERT_EQ(VeltoDebugMenuManager::_pInstance(), nullptr);
    struct Case {
        const char* name;
        std::function<void()> check;
    };
    // A failed ASSERT inside a case returns from that lambda only, so the remaining cases still
    // run.
    const Case cases[] = {
        {"a new page has one back button",
         [] {
             Page p = MakePage("P");
             ASSERT_EQ(p->_debugMenuButtons.size(), 1u);
             // The back button's text is checked after a showing, the moment at which button texts
             // are brought up to date.
             p->Show(0);
             EXPECT_EQ(p->_debugMenuButtons[0]->_buttonText, "...");
             EXPECT_EQ(p->_debugMenuButtons[0]->_pButtonId(), "P_Button_0");
             EXPECT_EQ(p->_debugMenuButtons[0]->ToString(), "P_Button_0 [VeltoDebugMenuButton]");
         }},
        {"an override shows from the next showing",
         [] {
             Page p = MakePage("P");
             p->Show(0);
             p->_pOverrideBackButtonText("BACK");
             // The override is stored but the button keeps its old text until the page is shown
             // again.
             EXPECT_EQ(p->_debugMenuButtons[0]->_buttonText, "...");
             p->Show(0);
             EXPECT_EQ(p->_debugMenuButtons[0]->_buttonText, "BACK");
             p->_pOverrideBackButtonText("");
             EXPECT_EQ(p->_pBackButtonText(), "...");
         }},
        {"building a button takes an id; RemoveAllButtons adds a back button with the next",
         [] {
             // Ids are spent on building, not on adding: the back button has 0, "a" has 1 and "b"
             // has 2 although it never joins the page. The back button made after the removal
             // therefore gets 3.
             Page p = MakePage("P");
             auto added = std::make_shared<VeltoDebugMenuButton>(*p, std::string("a"), [] {});
             p->AddButton(added);
             p->AddButton(added);  // already on the page
             auto unused = std::make_shared<VeltoDebugMenuButton>(*p, std::string("b"), [] {});
             EXPECT_EQ(unused->_pButtonId(), "P_Button_2");
             // The back button and "a": adding the same button twice keeps one entry.
             EXPECT_EQ(p->_debugMenuButtons.size(), 2u);
             p->RemoveAllButtons();
             ASSERT_EQ(p->_debugMenuButtons.size(), 1u);
             EXPECT_TRUE(EndsWith(p->_debugMenuButtons[0]->_pButtonId(), "_Button_3"));
         }},
        {"a text-function button is empty until its page shows",
         [] {
             // The function raises the counter on every run, so "n=1" after the first showing also
             // proves that it was not run when the button was built or added.
             Page p = MakePage("P");
             int n = 0;
             auto b = std::make_shared<VeltoDebugMenuButton>(
                 *p, std::function<std::string()>([&n] { return "n=" + std::to_string(++n); }), [] {});
             p->AddButton(b);
             EXPECT_EQ(b->_buttonText, "");
             p->Show(0);
             EXPECT_EQ(b->_buttonText, "n=1");
             // Added while showing: its text is current at once.
             auto late = std::make_shared<VeltoDebugMenuButton>(
                 *p, std::function<std::string()>([] { return std::string("late"); }), [] {});
             p->AddButton(late);
             EXPECT_EQ(late->_buttonText, "late");
         }},
        {"a target page's button shows the target's name then, and is found by it",
         [] {
             Page p = MakePage("P");
             Page sub = MakePage("SUB");
             auto b = std::make_shared<VeltoDebugMenuButton>(*p, sub);
             // The target's name was copied into the button when it was built, so renaming the
             // page later does not reach it.
             sub->_debugMenuName = "RENAMED";
             EXPECT_EQ(b->_buttonText, "SUB");
             EXPECT_EQ(p->FindButtonByNavigateTo(sub.get()), nullptr);  // not added yet
             p->AddButton(b);
             EXPECT_EQ(p->FindButtonByNavigateTo(sub.get()), b);
             p->RemoveButton(b);
             // Removing a button that is no longer there changes nothing, and the back button
             // remains.
             p->RemoveButton(b);
             EXPECT_EQ(p->_debugMenuButtons.size(), 1u);
         }},
        {"an info text set on a page with a function lasts until the next refresh",
         [] {
             Page p = MakePage("P");
             // Passing true also appends a "Refresh Info" button, which is why the last button is
             // checked next.
             p->AddInfoTextFunction([] { return std::string("from function"); }, true);
             EXPECT_EQ(p->_debugMenuButtons.back()->_buttonText, "Refresh Info");
             EXPECT_EQ(p->_pInfoText().value_or("none"), "from function");
             // This writes the stored text directly. The function is still attached, so the next
             // refresh replaces the text with the function's result.
             p->_pInfoText("set");
             EXPECT_EQ(p->_debugText, "set");
             p->RefreshText();
             EXPECT_EQ(p->_debugText, "from function");
         }},
        {"an info text set on a page without a function stays",
         [] {
             Page p = MakePage("P");
             EXPECT_FALSE(p->_pInfoText().has_value());
             p->_pInfoText("kept");
             // With no function to run, a refresh leaves the text as it was set.
             p->RefreshText();
             EXPECT_EQ(p->_debugText, "kept");
             EXPECT_TRUE(p->_hasTextDefined);
         }},
        {"the root list: one per page object, names may repeat, unregistering by name takes the first",
         [] {
             Page first = MakePage("SAME");
             Page second = MakePage("SAME");
             VeltoDebugMenuManager::RegisterRootDebugMenu(first);
             // The same object is listed once, whereas the second page counts as another entry
             // despite its equal name.
             VeltoDebugMenuManager::RegisterRootDebugMenu(first);
             VeltoDebugMenuManager::RegisterRootDebugMenu(second);
             EXPECT_EQ(VeltoDebugMenuManager::_rootMenus().size(), 2u);
             EXPECT_TRUE(VeltoDebugMenuManager::HasRootDebugMenu("SAME"));
             EXPECT_FALSE(VeltoDebugMenuManager::HasRootDebugMenu("same"));
             // Names are matched by case, so this removes nothing; the next call takes the first
             // of the two pages and leaves the second.
             VeltoDebugMenuManager::UnregisterRootDebugMenu(std::string("same"));
             VeltoDebugMenuManager::UnregisterRootDebugMenu(std::string("SAME"));
             ASSERT_EQ(VeltoDebugMenuManager::_rootMenus().size(), 1u);
             EXPECT_EQ(VeltoDebugMenuManager::_rootMenus()[0], second);
             VeltoDebugMenuManager::UnregisterRootDebugMenu(second);
             EXPECT_FALSE(VeltoDebugMenuManager::HasRootDebugMenu("SAME"));
             VeltoDebugMenuManager::NavigateBack();  // no manager: nothing
         }},
        {"show and hide: depth, flags and events in order",
         [] {
             Page p = MakePage("P");
             std::string log;
             // The depth is logged inside the handlers to show what they see: it is already 2 when
             // the shown event is raised, and already back to -1 when the hidden one is.
             p->_onShown.Add([&log](VeltoDebugMenu* m) { log += "shown:" + std::to_string(m->_menuDepth) + " "; });
             p->_onHidden.Add([&log](VeltoDebugMenu* m) { log += "hidden:" + std::to_string(m->_menuDepth); });
             p->Show(2);
             EXPECT_TRUE(p->_pIsShowing());
             p->Hide();
             EXPECT_EQ(log, "shown:2 hidden:-1");
             EXPECT_FALSE(p->_pIsShowing());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.check();
        // A case that stops early at an ASSERT could leave a page in the static list, where later
        // tests would find it.
        VeltoDebugMenuManager::UnregisterRootDebugMenu(std::string("SAME"));
    }
}

// The nested button has no page of its own and asks its parent for it. Its id is the parent's id
// plus its own name; the parent is number 1 because the back button took 0.
TEST(DebugMenuPages, NestedButtonReportsThroughItsParent) {
    Page p = MakePage("P");
    auto parent = std::make_shared<VeltoDebugMenuButton>(*p, std::string("x"), nullptr);
    VeltoDebugMenuButton::DpadUINestedButton nested(parent, "left");
    EXPECT_EQ(nested._pButtonId(), "P_Button_1_left");
    EXPECT_EQ(nested._pMenu(), p.get());
    EXPECT_EQ(nested._pScreen(), p.get());
    // Starts from 7 so that the -1 can only have been written by the call, which sets the depth
    // even when it returns false.
    int depth = 7;
    EXPECT_FALSE(p->GetBlockingElementDepth(depth));
    EXPECT_EQ(depth, -1);
    // The parent was never added to the page, so this drops its last owner. The nested button does
    // not keep it alive and reports no menu from then on.
    parent.reset();
    EXPECT_EQ(nested._pMenu(), nullptr);
}
