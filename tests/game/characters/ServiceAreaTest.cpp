// Service areas and seat groups: restocking, handing items to the player, the flights onto the
// stack and on to a seated passenger.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/characters/Player.h"
#include "game/characters/SeatGroup.h"
#include "game/characters/ServiceArea.h"
#include "game/train/Seat.h"
#include "game/train/Train.h"
#include "game/world/GameManager.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/graphics/Outline.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "support/LogCapture.h"
#include "support/MathExpect.h"
#include "support/TestRuntime.h"
#include "ui/audio/SoundTestSupport.h"
#include "ui/widgets/Reactions.h"

using Platform::LogLevel;
using Platform::Quaternion;
using Platform::SceneObject;
using Platform::Vector3;
using Kind = Passenger::EServiceState;
using Testing::RT;

namespace {

void Frame() { RT().Step(1.0 / 60.0); }
void Frames(int n) { RT().StepFrames(n, 1.0 / 60.0); }

// The local position is set after parenting, so it is read in the parent's space and a turned or
// moved parent carries the child with it.
SceneObject* Child(SceneObject* parent, const std::string& name, const Vector3& local = {}) {
    auto* o = SceneObject::Create(name);
    o->GetTransform()->SetParent(parent->GetTransform(), false);
    o->GetTransform()->SetLocalPosition(local);
    return o;
}

// A sound manager without the game's groups: each play of a group logs that it has none,
// which is how the tests hear which sounds were played.
struct Sounds {
    Testing::SoundWorld world;
    Sounds() { world.Make(); }
    // Counts one group's lines, so the capture must be started before the sounds are played. Lines
    // logged earlier are not in it.
    static std::size_t Plays(const Testing::LogCapture& log, const std::string& group) {
        std::size_t n = 0;
        // The concatenation binds first, then the comparison, then the conditional, so each entry
        // adds 1 or 0.
        for (const auto& e : log.entries) n += e.text == "No SFX with Group ID Key: " + group ? 1 : 0;
        return n;
    }
};

struct AreaWorld {
    SceneObject* holder = SceneObject::Create("Templates");
    Player* player = nullptr;

    AreaWorld() {
        // One physics step per frame, so each frame hears the triggers.
        Platform::Time::SetFixedDeltaTime(1.0f / 60.0f);
        // Templates hang under an inactive object, so they take no part in the scene themselves
        // and serve just as sources for the items an area puts out.
        holder->SetActive(false);
        auto* p = SceneObject::Create("Player");
        p->SetTag("Player");
        // Far from the areas and seats, which the tests place near the origin and at z 20. The
        // player enters a trigger when Stand moves it there.
        p->GetTransform()->SetPosition({0, 0, 100});
        p->AddComponent<Platform::BoxCollider>()->SetSize({1, 2, 1});
        player = p->AddComponent<Player>();
        GameManager::_player.Reset(player);
    }

    // The ReactBounce matters: the restock test reads it from the item in the slot to see that a
    // new item bounces.
    SceneObject* ItemTemplate(const std::string& name) {
        SceneObject* t = Child(holder, name);
        Child(t, "Model");
        t->AddComponent<ReactBounce>();
        return t;
    }

    // An area at `at` facing -z with three slots and a 6 x 2 x 6 trigger.
    ServiceArea* Area(Kind kind, const Vector3& at = {0, 0, 0}) {
        // Filled in while inactive, as a scene file would be before the area is created.
        auto* o = SceneObject::Create("ServiceArea");
        // Fields assigned after activation would come too late for whatever the area does on
        // creation, such as hiding its placeholder. New fields belong before the SetActive(true)
        // at the end.
        o->SetActive(false);
        o->GetTransform()->SetPosition(at);
        auto* box = o->AddComponent<Platform::BoxCollider>();
        box->SetSize({6, 2, 6});
        box->SetIsTrigger(true);
        SceneObject* placeholder = Child(o, "SignPlaceholder", {0, 2, 1});
        auto* area = o->AddComponent<ServiceArea>();
        area->serviceObj.Reset(ItemTemplate(kind == Kind::DRINK ? "DrinkItem" : "FoodItem"));
        area->serviceSignPlaceholder.Reset(placeholder);
        area->serviceType = kind;
        // The slots sit at x -1, 0 and 1, one unit up. Their order in the list is the order in
        // which they are filled and emptied.
        for (int i = 0; i < 3; ++i)
            area->spawnPointList.emplace_back(Child(o, "Slot" + std::to_string(i), {i - 1.0f, 1, 0})->GetTransform());
        o->SetActive(true);
        return area;
    }

    static void Fill(ServiceArea* area) {
        // Restocking waits for the first completed stop, so without this the calls below would
        // leave the slots empty. Each call fills one slot, so three fill the area without waiting
        // for its timer.
        Train::_trainStationsCompleteSinceLaunch = 1;
        for (int i = 0; i < 3; ++i) area->ReplenishServiceItem();
    }

    static int Filled(const ServiceArea* area) {
        int n = 0;
        // A slot counts as filled while an item is its child. An item handed to the player moves
        // to another parent, so its slot reads as empty at once, before the flight ends.
        for (const auto& slot : area->spawnPointList) n += slot->ChildCount() > 0 ? 1 : 0;
        return n;
    }

    // The player `distance` from `target`, on the side given by `bearing` (degrees about y),
    // turned `offAngle` degrees away from looking straight at it.
    void Stand(const Vector3& target, float distance, float bearing, float offAngle) {
        // Bearing 180 points along -z: with distance 2 and the target at the origin the player
        // stands at z -2. Its yaw is 180 + 180 + offAngle, so with an offAngle of 0 it looks along
        // +z, back at the target.
        const Vector3 out = Quaternion::Euler(0, bearing, 0) * Vector3::Forward();
        Platform::Transform* t = player->GetTransform();
        t->SetPosition(target + out * distance);
        t->SetRotation(Quaternion::Euler(0, bearing + 180.0f + offAngle, 0));
    }
};

}  // namespace

// The placeholder is hidden when the area is created, but the sign appears in the first frame.
// Scale, offset and turn depend on the kind; the outline is the same for all four.
TEST(ServiceAreaSign, FirstFrameMakesAnOutlinedSignPosedByKind) {
    struct Case {
        Kind kind;
        float scale;
        Vector3 offset;
        float zTurn;
    };
    const Case cases[] = {{Kind::DRINK, 1.82f, {0.46f, -1.34f, 0.9f}, 0},
                          {Kind::FOOD, 2.382f, {}, 87.35f},
                          {Kind::LIVESTOCK, 1.56238f, {}, 0},
                          {Kind::NONE, 1, {}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        Testing::StopTestRuntime();
        Testing::StartTestRuntime();
        AreaWorld w;
        // An area away from the origin tells world positions from local ones. The placeholder at
        // local (0, 2, 1) is at (3, 2, 6) in the world, which puts the drink sign at (3.46, 0.66,
        // 6.9).
        ServiceArea* area = w.Area(c.kind, {3, 0, 5});
        EXPECT_FALSE(area->serviceSignPlaceholder->ActiveSelf()) << "hidden on creation";
        Frame();
        SceneObject* sign = area->_serviceSign.Get();
        ASSERT_NE(sign, nullptr);
        EXPECT_EQ(sign->GetTransform()->Parent(), area->GetTransform());
        auto* outline = sign->GetComponent<Platform::Outline>();
        ASSERT_NE(outline, nullptr);
        EXPECT_TRUE(outline->Enabled());
        EXPECT_FLOAT_EQ(outline->OutlineWidth(), 2.5f);
        EXPECT_EQ(outline->OutlineMode(), Platform::Outline::Mode::OutlineVisible);
        EXPECT_EQ(outline->OutlineColor(), Platform::Color(0, 0, 0, 1));
        Testing::ExpectVecNear(sign->GetTransform()->LocalScale(), Vector3::One() * c.scale);
        Testing::ExpectVecNear(sign->GetTransform()->Position(), Vector3(3, 2, 6) + c.offset);
        EXPECT_NEAR(sign->GetTransform()->LocalEulerAngles().z, c.zTurn, 1e-3f);
        // The sign hangs on the area itself and not on a slot, so it must not count as stock.
        EXPECT_EQ(AreaWorld::Filled(area), 0);
    }
}

TEST(ServiceAreaRestock, NothingBeforeTheFirstStopThenTheFirstEmptySlotPerPeriod) {
    AreaWorld w;
    ServiceArea* area = w.Area(Kind::DRINK);
    Frame();
    // Five seconds, more than two restocking periods of 2 s, so the empty slots are due to the
    // missing stop and not to the timer.
    Frames(300);
    EXPECT_EQ(AreaWorld::Filled(area), 0) << "no stop completed yet";
    Train::_trainStationsCompleteSinceLaunch = 1;
    // A period is 120 frames at 1/60 s. The extra frame keeps this check and the later ones clear
    // of the exact moment the period ends.
    Frames(121);
    EXPECT_EQ(AreaWorld::Filled(area), 1);
    EXPECT_EQ(area->spawnPointList[0]->ChildCount(), 1);
    SceneObject* item = area->spawnPointList[0]->GetChild(0)->GetSceneObject();
    Testing::ExpectVecNear(item->GetTransform()->Position(), area->spawnPointList[0]->Position());
    EXPECT_GT(item->GetComponent<ReactBounce>()->reactAnimTime, 0) << "the new item bounces";
    Frames(120);
    EXPECT_EQ(AreaWorld::Filled(area), 2);
    // The item goes at once, so slot 0 is empty before the next period ends. The next item then
    // goes into slot 0, the first empty one in list order, while slot 2 keeps waiting: still two
    // filled.
    RT().DestroyImmediate(item);
    Frames(120);
    EXPECT_EQ(AreaWorld::Filled(area), 2) << "slot 0 refilled, slot 2 still empty";
    EXPECT_EQ(area->spawnPointList[0]->ChildCount(), 1);
    EXPECT_EQ(area->spawnPointList[2]->ChildCount(), 0);
}

// One call hands over as many items as the limit allows, but a stack of another kind gets none. A
// refusal must leave the kind on the stack unchanged.
TEST(ServiceAreaGive, UpToTheLimitInOneStepOfTheAreasKindOnly) {
    struct Case {
        const char* name;
        Kind area;
        Kind carried;
        int expectTaken;
    };
    const Case cases[] = {{"empty hands take the area's kind", Kind::FOOD, Kind::NONE, 2},
                          {"drinks at a food area: nothing", Kind::FOOD, Kind::DRINK, 0},
                          {"more of the same", Kind::DRINK, Kind::DRINK, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::StopTestRuntime();
        Testing::StartTestRuntime();
        AreaWorld w;
        ServiceArea* area = w.Area(c.area);
        AreaWorld::Fill(area);
        // The kind is set while nothing is carried, so a refusal comes from the kind alone and not
        // from a full stack.
        w.player->SetStackServiceType(c.carried);
        ASSERT_EQ(Player::CarryLimit(), 2);
        area->GiveServiceItemsToPlayer();
        // The items count as carried before their flights end. If they counted on landing, the
        // second call below would find room and take the third item too.
        EXPECT_EQ(w.player->_pItemsCarried(), c.expectTaken) << "counted as carried within the call";
        EXPECT_EQ(ServiceArea::ITEMS_BEING_GIVEN_COUNT, c.expectTaken);
        // Of three items two are taken, from the first slots on, which leaves one in the last
        // slot.
        EXPECT_EQ(AreaWorld::Filled(area), 3 - c.expectTaken);
        EXPECT_EQ(w.player->_pStackServiceType(), c.expectTaken ? c.area : c.carried);
        if (c.expectTaken) {
            EXPECT_EQ(area->spawnPointList[2]->ChildCount(), 1) << "the third stays";
        }
        // Refused again in each case, by the full stack of 2 or by the wrong kind.
        area->GiveServiceItemsToPlayer();
        EXPECT_EQ(w.player->_pItemsCarried(), c.expectTaken) << "nothing past the limit";
    }
}

// A flight lasts a sixth of a second, 10 frames. The test looks after 8 frames, with both items in
// the air, and after 12, with both landed.
TEST(ServiceAreaGive, TheFlightStacksAndTurnsADrinkInASixthOfASecond) {
    for (Kind kind : {Kind::DRINK, Kind::FOOD}) {
        SCOPED_TRACE(static_cast<int>(kind));
        Testing::StopTestRuntime();
        Testing::StartTestRuntime();
        Sounds sounds;
        AreaWorld w;
        ServiceArea* area = w.Area(kind);
        AreaWorld::Fill(area);
        Testing::LogCapture log;
        area->GiveServiceItemsToPlayer();
        ASSERT_EQ(w.player->_carryItems.size(), 2u);
        Platform::Transform* first = w.player->_carryItems[0]->GetTransform();
        Platform::Transform* second = w.player->_carryItems[1]->GetTransform();
        // The item becomes the player's child when the flight starts, so it flies in the player's
        // space and follows a walking player.
        EXPECT_EQ(first->Parent(), w.player->GetTransform());
        Frames(8);
        EXPECT_EQ(ServiceArea::ITEMS_BEING_GIVEN_COUNT, 2) << "still flying";
        EXPECT_EQ(Sounds::Plays(log, "GENERIC_START"), 0u);
        Frames(4);
        EXPECT_EQ(ServiceArea::ITEMS_BEING_GIVEN_COUNT, 0);
        // The sound belongs to the landing, one for each item, and none is heard while the items
        // fly.
        EXPECT_EQ(Sounds::Plays(log, "GENERIC_START"), 2u);
        // Items are stacked 0.5625 apart on a base of 1.5, counting from one: the first rests at
        // 2.0625 and the second at 2.625.
        Testing::ExpectVecNear(first->LocalPosition(), {-1, 1.5f + 0.5625f, 0.5f});
        Testing::ExpectVecNear(second->LocalPosition(), {-1, 1.5f + 2 * 0.5625f, 0.5f});
        // Player, area and slots all unturned: the item starts unturned in the player's space.
        const Quaternion expected = kind == Kind::DRINK ? Quaternion::Euler(90, 0, 0) : Quaternion::Identity();
        Testing::ExpectSameRotation(first->LocalRotation(), expected, 0.5f);
    }
}

TEST(ServiceAreaFacing, TakesOnlyWhenFacingWithin45Point57Degrees) {
    struct Case {
        float bearing, off;
        bool takes;
    };
    // 45.3 and 46 degrees lie on either side of the limit, and bearing 90 repeats the check from
    // the +x side. That shows the angle is measured towards the area and not against its own
    // heading.
    const Case cases[] = {{180, 0, true}, {180, 45, true}, {180, -45, true}, {180, 46, false},
                          {90, 45.3f, true}, {90, -46, false}, {180, 180, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bearing) + " " + std::to_string(c.off));
        Testing::StopTestRuntime();
        Testing::StartTestRuntime();
        AreaWorld w;
        ServiceArea* area = w.Area(Kind::DRINK);
        Frame();
        AreaWorld::Fill(area);
        // Two units from the centre is inside the trigger, which reaches 3 units each way. The
        // facing alone then decides.
        w.Stand(area->GetTransform()->Position(), 2, c.bearing, c.off);
        // Entering takes a frame of its own before the area can give anything, so a single frame
        // would not be enough.
        Frames(4);
        EXPECT_EQ(w.player->_pItemsCarried() > 0, c.takes);
    }
}

// The count is shared by all areas, and each landing takes 1 off whatever value it finds. A reset
// with two items in the air therefore ends at 0 - 2 = -2 until the player next enters or leaves an
// area.
TEST(ServiceAreaCount, EnteringOrLeavingResetsTheCountWhichLateFlightsTakeBelowZero) {
    AreaWorld w;
    ServiceArea* area = w.Area(Kind::DRINK);
    Frame();
    AreaWorld::Fill(area);
    area->GiveServiceItemsToPlayer();
    ASSERT_EQ(ServiceArea::ITEMS_BEING_GIVEN_COUNT, 2);
    // Facing away keeps the area from giving more, so the changes in the count come from the reset
    // and the two flights already begun.
    w.Stand(area->GetTransform()->Position(), 2, 180, 180);  // inside, facing away
    Frames(2);
    EXPECT_EQ(ServiceArea::ITEMS_BEING_GIVEN_COUNT, 0) << "entering resets";
    // With the 2 frames above that makes 14, past the 10 a flight takes, so both items have
    // landed.
    Frames(12);
    EXPECT_EQ(ServiceArea::ITEMS_BEING_GIVEN_COUNT, -2);
    EXPECT_EQ(AreaWorld::Filled(area), 1);
    w.Stand(area->GetTransform()->Position(), 2, 180, 0);
    Frames(2);
    EXPECT_EQ(w.player->_pItemsCarried(), 2) << "already at the limit";
    // Leaving sets the count from -2 back to 0, which clears what the late landings left behind.
    w.player->GetTransform()->SetPosition({0, 0, 100});
    Frames(2);
    EXPECT_EQ(ServiceArea::ITEMS_BEING_GIVEN_COUNT, 0) << "leaving resets";
}

// --- seat groups ------------------------------------------------------------------------------

namespace {

// What a seated passenger asks for: its kind, and its request bubble shown or not.
void Ask(Passenger* p, Kind kind, bool showing = true) {
    // The kind and the bubble are separate. A passenger with a kind but a hidden bubble is not in
    // need of service, as the case where A asks nothing relies on.
    p->_serviceState = kind;
    p->ToggleServiceItemActive(showing);
}

// The base is constructed first, so the player and the template holder exist by the time this
// constructor asks for an area.
struct SeatWorld : AreaWorld {
    ServiceArea* drinks = nullptr;
    SeatGroup* group = nullptr;
    Passenger* a = nullptr;
    Passenger* b = nullptr;

    // Drinks at the origin; a seat pair at z = 20 facing -z, each seat taken.
    SeatWorld() {
        drinks = Area(Kind::DRINK);
        auto* g = SceneObject::Create("SeatGroup");
        g->GetTransform()->SetPosition({0, 0, 20});
        // The half turn swaps the sides: seat A at local (-1, 0, 1) is at world (1, 0, 19), on the
        // side where AtGroup places the player.
        g->GetTransform()->SetRotation(Quaternion::Euler(0, 180, 0));
        auto* box = g->AddComponent<Platform::BoxCollider>();
        box->SetSize({6, 2, 6});
        box->SetIsTrigger(true);
        group = g->AddComponent<SeatGroup>();
        a = Seated(g, "SeatA", -1);
        b = Seated(g, "SeatB", 1);
        // The group was added before its seats existed, so they are linked here, ahead of the
        // first frame. The first seat is the one asked first.
        group->_seatA.Reset(a->GetTransform()->Parent()->GetSceneObject()->GetComponent<Seat>());
        group->_seatB.Reset(b->GetTransform()->Parent()->GetSceneObject()->GetComponent<Seat>());
        Frame();
        Fill(drinks);
    }

    static Passenger* Seated(SceneObject* group, const std::string& name, float x) {
        SceneObject* seatObj = Child(group, name, {x, 0, 1});
        // The tag and the passenger link below go together: the seat is marked as taken and knows
        // who sits in it.
        seatObj->SetTag("SeatTaken");
        auto* seat = seatObj->AddComponent<Seat>();
        auto* p = Child(seatObj, "Passenger")->AddComponent<Passenger>();
        p->_serviceItemBubble.Reset(Child(p->GetSceneObject(), "Bubble"));
        p->_rightHand.Reset(Child(p->GetSceneObject(), "RightHand")->GetTransform());
        seat->_pPassenger(p);
        return p;
    }

    void TakeDrinks() {
        drinks->GiveServiceItemsToPlayer();
        // Twelve frames outlast the 10 of a flight, so the drinks rest on the stack before a test
        // goes on.
        Frames(12);
    }
    // Puts the player at z 18, inside the group's trigger, which spans z 17 to 23. `off` turns it
    // away from the group in degrees.
    void AtGroup(float off = 0) { Stand(group->GetTransform()->Position(), 2, 180, off); }
};

}  // namespace

// Passenger A blocks B whenever A is in need, even if the player has nothing A wants. B gets a
// turn when A asks for nothing.
TEST(SeatGroupGive, OnlyTheFirstNeedingPassengerAndOnlyItsKind) {
    struct Case {
        const char* name;
        Kind wantA;
        bool showingA;
        Kind wantB;
        const char* servedSeat;
    };
    const Case cases[] = {
        {"A wants food, B a drink: nothing, B is not tried", Kind::FOOD, true, Kind::DRINK, ""},
        {"A wants a drink", Kind::DRINK, true, Kind::DRINK, "A"},
        {"A asks nothing: B", Kind::DRINK, false, Kind::DRINK, "B"},
        {"B wants food: nothing", Kind::DRINK, false, Kind::FOOD, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::StopTestRuntime();
        Testing::StartTestRuntime();
        SeatWorld w;
        w.TakeDrinks();
        ASSERT_EQ(w.player->_pItemsCarried(), 2);
        Ask(w.a, c.wantA, c.showingA);
        Ask(w.b, c.wantB);
        // Noted before the hand-over, because the stack gives its newest item first and the
        // pointer moves on once that one has gone.
        SceneObject* newest = w.player->_pLastCarryItem();
        w.AtGroup();
        Frames(3);
        // Being served ends the need. A counts as served if its need differs from how it began; a
        // hidden bubble starts and stays false, so the test moves on to B. B always starts in
        // need, and no need left means it was served.
        const std::string served = w.a->IsInNeedOfService() != c.showingA ? "A"
                                   : !w.b->IsInNeedOfService()            ? "B"
                                                                                                : "";
        EXPECT_EQ(served, c.servedSeat);
        EXPECT_EQ(w.player->_pItemsCarried(), served.empty() ? 2 : 1);
        if (!served.empty()) {
            Passenger* to = served == "A" ? w.a : w.b;
            EXPECT_EQ(to->_pItem(), newest) << "the newest item goes";
        }
    }
}

TEST(SeatGroupGive, OneHandOverAtATimeEndingOnThePassengersTarget) {
    Sounds sounds;
    SeatWorld w;
    w.TakeDrinks();
    Ask(w.a, Kind::DRINK);
    Testing::LogCapture log;
    w.AtGroup(70);  // within 75.5 degrees
    Frames(2);
    EXPECT_TRUE(w.group->_givingItem);
    // The item leaves the stack when the flight starts, not when it lands: 2 - 1 = 1.
    EXPECT_EQ(w.player->_pItemsCarried(), 1);
    // A is made to ask again during the flight, so nothing but the running hand-over holds back
    // the second drink.
    Ask(w.a, Kind::DRINK);
    Frames(4);
    EXPECT_EQ(w.player->_pItemsCarried(), 1) << "no second hand-over while one runs";
    // The request is withdrawn before the flight ends, or A would get the second drink as soon as
    // the group was free.
    Ask(w.a, Kind::NONE, false);
    Frames(8);
    EXPECT_FALSE(w.group->_givingItem);
    EXPECT_EQ(Sounds::Plays(log, "GIVE_ITEM"), 1u);
    ASSERT_NE(w.a->_pItem(), nullptr);
    Testing::ExpectVecNear(w.a->_pItem()->GetTransform()->LocalPosition(), {0, 0.5f, 0});
    // The item ends with the group's rotation in world space, whatever way the player was turned
    // when handing it over.
    Testing::ExpectSameRotation(w.a->_pItem()->GetTransform()->Rotation(), w.group->GetTransform()->Rotation(), 0.5f);
    Ask(w.b, Kind::DRINK);
    Frames(2);
    EXPECT_EQ(w.player->_pItemsCarried(), 0) << "then B is served";
    Frames(12);
    ASSERT_NE(w.b->_pItem(), nullptr);
    Testing::ExpectVecNear(w.b->_pItem()->GetTransform()->LocalPosition(), {0, 0.5f, 0});
    // The second hand-over empties the stack, and with it the kind goes back to NONE.
    EXPECT_EQ(w.player->_pStackServiceType(), Kind::NONE);
}

TEST(SeatGroupFacing, HandsOverOnlyWithin75Point52Degrees) {
    // 75 and 76 degrees bracket the limit to both sides, and 180 has the player's back to the
    // group.
    for (float off : {0.0f, 75.0f, -75.0f, 76.0f, -76.0f, 180.0f}) {
        SCOPED_TRACE(off);
        Testing::StopTestRuntime();
        Testing::StartTestRuntime();
        SeatWorld w;
        w.TakeDrinks();
        Ask(w.a, Kind::DRINK);
        w.AtGroup(off);
        Frames(3);
        // One item left means exactly one was handed over, as A's need ends with it and B asks for
        // nothing. Otherwise both are still there.
        EXPECT_EQ(w.player->_pItemsCarried() == 1, std::fabs(off) < 75.52f);
    }
}

// The two faults the flights would have: an item destroyed in flight must not block the group,
// and an item handed on while still flying to the stack must end where the passenger wants it.
TEST(SeatGroupFaults, AnItemDestroyedInFlightFreesTheGroup) {
    SeatWorld w;
    w.TakeDrinks();
    Ask(w.a, Kind::DRINK);
    w.AtGroup();
    Frames(2);  // the enter, then the first stay
    ASSERT_TRUE(w.group->_givingItem);
    ASSERT_NE(w.a->_pItem(), nullptr);
    // This call leaves out the `true` used for removal on the spot, so the frames that follow
    // carry out the removal and let the group notice it.
    RT().Destroy(w.a->_pItem());  // the stop ends the meal
    Frames(2);
    EXPECT_FALSE(w.group->_givingItem);
    Ask(w.a, Kind::DRINK);
    // The player has not left the trigger, so there is no enter to wait for and one frame is
    // enough. This takes the second drink, 2 - 1 - 1 = 0.
    Frame();
    EXPECT_EQ(w.player->_pItemsCarried(), 0) << "the next hand-over works";
}

TEST(SeatGroupFaults, ADisabledGroupServesAgainOnceBack) {
    SeatWorld w;
    w.TakeDrinks();
    Ask(w.a, Kind::DRINK);
    w.AtGroup();
    Frames(2);  // the enter, then the first stay
    ASSERT_TRUE(w.group->_givingItem);
    // Switching the group off cuts the flight short, so the flag must be cleared at that moment.
    // Left set, it would block each later hand-over, since no landing would come to clear it.
    w.group->GetSceneObject()->SetActive(false);
    EXPECT_FALSE(w.group->_givingItem);
    w.group->GetSceneObject()->SetActive(true);
    Ask(w.a, Kind::DRINK);
    // Coming back, the group has to register the player's enter afresh before the first stay can
    // hand over the second drink.
    Frames(2);
    EXPECT_EQ(w.player->_pItemsCarried(), 0);
}

TEST(SeatGroupFaults, AnItemStillFlyingToTheStackEndsAtThePassengersTarget) {
    Sounds sounds;
    SeatWorld w;
    // The passenger already asks while the player's hands are empty, so the hand-over can begin as
    // soon as the first drink is on the stack.
    Ask(w.a, Kind::DRINK);
    w.AtGroup();  // standing in the group's trigger, facing it
    Frame();
    Testing::LogCapture log;
    w.drinks->GiveServiceItemsToPlayer();  // handed over from afar while the player stands here
    ASSERT_EQ(ServiceArea::ITEMS_BEING_GIVEN_COUNT, 2);
    // Both drinks joined the stack at the start of their flights, so the newest can go on to A
    // after a single frame. Its first flight must be ended then, or two flights would move the
    // same item.
    Frame();
    ASSERT_NE(w.a->_pItem(), nullptr) << "the newest item, still in flight, goes on";
    Platform::Transform* item = w.a->_pItem()->GetTransform();
    // Ending the first flight early does what a landing does, taking 1 off the count (2 to 1) and
    // playing the stack sound once. The other drink is still on its way to the stack.
    EXPECT_EQ(ServiceArea::ITEMS_BEING_GIVEN_COUNT, 1) << "its stack flight ended";
    EXPECT_EQ(Sounds::Plays(log, "GENERIC_START"), 1u);
    Frames(12);
    // The target of the second flight wins. A stack flight still running would have pulled the
    // item to the height of its place on the stack.
    Testing::ExpectVecNear(item->LocalPosition(), {0, 0.5f, 0});
    // The other drink has landed normally by now and took off the last 1, so the early ending was
    // counted once and not twice.
    EXPECT_EQ(ServiceArea::ITEMS_BEING_GIVEN_COUNT, 0);
}
