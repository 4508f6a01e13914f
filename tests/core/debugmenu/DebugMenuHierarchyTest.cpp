/*
 * Drives the scene hierarchy debug menu by pressing buttons by label and checks the title, the
 * button list and the debug text that result. The fixture builds a small scene, registers the menu
 * and enters it, so tests begin at the root level. Pressing an object descends into it and ^
 * climbs back, while a # button opens a component page whose fields and elements are entered by
 * name and left with <--. Several tests change or destroy what a page is showing, to pin down what
 * it then reads.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/debugmenu/DebugMenuTestSupport.h"
#include "core/debugmenu/VeltoDebugMenu_SceneHierarchy.h"
#include "platform/Component.h"
#include "platform/assets/LoadedAssets.h"
#include "platform/reflection/Registry.h"

using Platform::SceneObject;
using Testing::RT;

namespace HierarchyTest {

struct Wheel {
    float radius = 1.0f;
    int spokes = 0;
};

class Cargo : public Platform::Component {
public:
    int _load = 7;
    // The spoke counts differ, so the number on a page tells which wheel it reached.
    std::vector<Wheel> _wheels{Wheel{1.0f, 3}, Wheel{2.0f, 5}, Wheel{3.0f, 8}};
    Platform::Ref<SceneObject> _target;
};

// Adds a button of its own to the component page.
class Switchboard : public Platform::Component, public VeltoDebugMenu_SystemObject::ITarget {
public:
    int flips = 0;
    void OnRefreshButtons(const std::function<void(const std::shared_ptr<VeltoDebugMenuButton>&)>& addButton,
                          VeltoDebugMenu& parentMenu) override {
        // The count is written into the label when the buttons are built, so a later flip shows
        // only after a rebuild. The action holds a plain this and must not run once the component
        // is gone.
        addButton(std::make_shared<VeltoDebugMenuButton>(parentMenu, "FLIP " + std::to_string(flips),
                                                         [this] { ++flips; }));
    }
};

}  // namespace HierarchyTest

PLATFORM_REGISTER(HierarchyTest::Wheel, void, f.Field("radius", &Self::radius); f.Field("spokes", &Self::spokes));
// The component page offers one button per registered field, in this order.
PLATFORM_REGISTER(HierarchyTest::Cargo, Platform::Component, f.Field("_load", &Self::_load);
                  f.Field("_wheels", &Self::_wheels); f.Field("_target", &Self::_target));
// No field is registered, so flips gets no button and FLIP comes from OnRefreshButtons alone.
PLATFORM_REGISTER(HierarchyTest::Switchboard, Platform::Component);

namespace {

class DebugMenuHierarchyTest : public Testing::DebugMenuTest {
protected:
    void SetUp() override {
        DebugMenuTest::SetUp();
        // Case-only differences sort next to each other; flagged objects stay out.
        SceneObject::Create("beta");
        train = SceneObject::Create("Train");
        // Inactive roots are listed too, so this one stays in the expected buttons.
        SceneObject::Create("train")->SetActive(false);
        SceneObject::Create("Alpha");
        Platform::SetHideFlags(*SceneObject::Create("NotEditable"), Platform::HideFlags::NotEditable);
        Platform::SetHideFlags(*SceneObject::Create("Hidden"), Platform::HideFlags::HideAndDontSave);
        // Other flags do not hide an object.
        Platform::SetHideFlags(*SceneObject::Create("Zeta"), Platform::HideFlags::HideInInspector);
        wagon = SceneObject::Create("Wagon");
        wagon->GetTransform()->SetParent(train->GetTransform());
        cargo = wagon->AddComponent<HierarchyTest::Cargo>();
        SceneObject* off = SceneObject::Create("Off");
        off->GetTransform()->SetParent(train->GetTransform());
        train->SetActive(false);
        off->SetActive(true);

        hierarchy = std::make_shared<VeltoDebugMenu_SceneHierarchy>("SCENE HIERARCHY");
        // Registration comes before Open so that the root page has the button pressed at the end
        // of the setup.
        VeltoDebugMenuManager::RegisterRootDebugMenu(hierarchy);
        Open();
        Press("SCENE HIERARCHY");
    }

    // Plain pointers into the scene. Tests destroy wagon and cargo through the runtime, and after
    // that these must not be followed.
    SceneObject* train = nullptr;
    SceneObject* wagon = nullptr;
    HierarchyTest::Cargo* cargo = nullptr;
    std::shared_ptr<VeltoDebugMenu_SceneHierarchy> hierarchy;
};

using Strings = std::vector<std::string>;

}  // namespace

TEST_F(DebugMenuHierarchyTest, BrowsesObjectsAndTogglesThem) {
    EXPECT_EQ(Title(), "SCENE HIERARCHY");
    // Roots are sorted without regard to case, not by creation order. Wagon and Off are missing
    // because they are children, and DebugMenu is a root that this setup does not create itself.
    EXPECT_EQ(Buttons(), (Strings{"...", "Alpha", "beta", "DebugMenu", "Train", "train", "Zeta"}));
    EXPECT_EQ(DrawnButtonLabels(), Buttons());

    Press("Train");
    EXPECT_EQ(Title(), "SCENE HIERARCHY: /Train");
    // Children keep their order under the parent, as sorting would put Off before Wagon;
    // components follow them.
    EXPECT_EQ(Buttons(), (Strings{"...", "[OFF]", "^", "Wagon", "Off", "# Transform"}));
    Press("Off");
    EXPECT_EQ(Title(), "SCENE HIERARCHY: /Train/Off");
    EXPECT_EQ(Buttons()[1], "[ON]");  // active by its own flag under an inactive parent
    Press("[ON]");
    // Child 1 is Off, the second one attached; the press changes the object itself and also
    // relabels the button.
    EXPECT_FALSE(train->GetTransform()->GetChild(1)->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(Buttons()[1], "[OFF]");
    // One step per level: from Off to Train, then to the root.
    Press("^");
    Press("^");
    EXPECT_EQ(Title(), "SCENE HIERARCHY");
    // The back button and six roots; the root level has neither a toggle nor ^.
    EXPECT_EQ(Buttons().size(), 7u);
}

TEST_F(DebugMenuHierarchyTest, InspectsFieldsElementsAndEmptyReferences) {
    Press("Train");
    Press("Wagon");
    EXPECT_EQ(Buttons(), (Strings{"...", "[ON]", "^", "# Transform", "# Cargo"}));
    Press("# Cargo");
    EXPECT_EQ(Title(), "/Train/Wagon/Cargo (Cargo)");
    EXPECT_EQ(Buttons(), (Strings{"...", "Refresh Info", "_load", "_wheels", "_target"}));
    EXPECT_EQ(Top()->_debugText, "Wagon (Cargo)");

    Press("_wheels");
    EXPECT_EQ(Buttons(), (Strings{"...", "Refresh Info", "<--", "Element 0", "Element 1", "Element 2"}));
    // The list grows while it is shown: its elements move, the page reads them anew.
    cargo->_wheels.resize(100, HierarchyTest::Wheel{9.0f, 9});
    // Growing to 100 keeps the first three wheels, so element 1 must still lead to the one with 5
    // spokes.
    Press("Element 1");
    EXPECT_EQ(Title(), "/Train/Wagon/Cargo._wheels[1] (Wheel)");
    Press("spokes");
    EXPECT_EQ(Title(), "/Train/Wagon/Cargo._wheels[1].spokes (int)");
    EXPECT_EQ(Top()->_debugText, "5");
    EXPECT_EQ(Buttons(), (Strings{"...", "Refresh Info", "<--"}));  // a number has no fields
    // The first press returns from spokes to the element, the second from the element to the list.
    Press("<--");
    Press("<--");
    EXPECT_EQ(Title(), "/Train/Wagon/Cargo._wheels (List<Wheel>)");

    // A list shrunk below an inspected index reads as none.
    Press("Element 2");
    cargo->_wheels.resize(1);
    // Only index 0 is left while the page stands on index 2, so the refresh has to notice the
    // missing element before reading it.
    Press("Refresh Info");
    EXPECT_EQ(Top()->_debugText, "null");
    Press("<--");
    Press("<--");

    Press("_target");
    EXPECT_EQ(Title(), "/Train/Wagon/Cargo._target (Ref<SceneObject>)");
    EXPECT_EQ(Top()->_debugText, "null");
    EXPECT_EQ(Buttons(), (Strings{"...", "Refresh Info", "<--"}));

    // The back button leaves the component page for the hierarchy.
    Press("...");
    // The hierarchy reappears at Wagon, where it was left, and not at the root level.
    EXPECT_EQ(Title(), "SCENE HIERARCHY: /Train/Wagon");
}

TEST_F(DebugMenuHierarchyTest, ComponentOfAnotherObjectReplacesTheStack) {
    Press("Train");
    Press("Wagon");
    Press("# Cargo");
    Press("_wheels");
    // Leaves while the page is two levels deep, at Cargo and its _wheels, so there is an old path
    // that opening Transform has to discard.
    Press("...");
    Press("# Transform");
    EXPECT_EQ(Title(), "/Train/Wagon/Transform (Transform)");
    auto* component = dynamic_cast<const VeltoDebugMenu_SystemObject*>(Top());
    ASSERT_NE(component, nullptr);
    // One entry stands for Transform itself; anything left over from Cargo would make the stack
    // longer.
    EXPECT_EQ(component->_pathStack.size(), 1u);
}

TEST_F(DebugMenuHierarchyTest, DestroyedObjectsDropOut) {
    Press("Train");
    Press("Wagon");
    Press("# Cargo");
    // The inspected component goes: its value reads as none.
    RT().Destroy(cargo, true);
    Press("Refresh Info");
    EXPECT_EQ(Top()->_debugText, "null");
    // The field's button outlives the component, and following it also reads as none.
    Press("_load");
    EXPECT_EQ(Top()->_debugText, "null");
    EXPECT_EQ(Buttons(), (Strings{"...", "Refresh Info", "<--"}));
    Press("...");

    // The browsed object goes: its buttons do nothing, and the next showing is the root level.
    RT().Destroy(wagon, true);
    Press("[ON]");
    Press("^");
    // An unchanged title shows that neither press moved the menu.
    EXPECT_EQ(Title(), "SCENE HIERARCHY: /Train/Wagon");
    Press("...");
    Press("SCENE HIERARCHY");
    EXPECT_EQ(Title(), "SCENE HIERARCHY: /Train/Wagon");  // the title keeps the old path
    // Wagon was a child, so losing it leaves the root list at seven buttons.
    EXPECT_EQ(Buttons().size(), 7u);

    // A root destroyed since the last refresh gets no button.
    RT().Destroy(RT().FindObjectByName("beta"), true);
    // Called directly, so the list is rebuilt in place without leaving the page.
    hierarchy->RefreshButtons();
    EXPECT_EQ(Buttons(), (Strings{"...", "Alpha", "DebugMenu", "Train", "train", "Zeta"}));
}

TEST_F(DebugMenuHierarchyTest, InspectedTargetAddsItsOwnButtons) {
    auto* board = SceneObject::Create("Board")->AddComponent<HierarchyTest::Switchboard>();
    // Selecting an object from code updates the menu name at once, with no button pressed.
    hierarchy->SetCurrentObject(board->GetTransform());
    EXPECT_EQ(hierarchy->_debugMenuName, "SCENE HIERARCHY: /Board");
    board->GetSceneObject()->SetName("Renamed");
    // The name is built from the path when this runs, which is how the new object name gets into
    // it.
    hierarchy->OnCurrentObjectChanged();
    EXPECT_EQ(hierarchy->_debugMenuName, "SCENE HIERARCHY: /Renamed");
    // Lets a frame pass before the press, which needs the # Switchboard button to be on the page.
    RT().Step(0.1);
    Press("# Switchboard");
    EXPECT_EQ(Buttons(), (Strings{"...", "Refresh Info", "FLIP 0"}));
    Press("FLIP 0");
    // The count rises on the component itself, so the button acted on the inspected object and not
    // on a copy.
    EXPECT_EQ(board->flips, 1);
}
