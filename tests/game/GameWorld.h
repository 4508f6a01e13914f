/*
 * Builds carriage and train templates first, then a manager whose prefab references point at them.
 * The manager stays inactive while its lists are filled, so that it wakes with complete data. By
 * default the constructor then activates it behind a blocking job; otherwise the caller activates
 * it when ready. A test that needs a running train asks for a copy of the template, which also
 * becomes the manager's current train.
 */
#pragma once
// A small game built in code for the game's tests: the train and carriage templates under an
// inactive holder (so they never run), and a game manager holding them.
#include <string>

#include "game/train/Carriage.h"
#include "game/train/Seat.h"
#include "game/train/Train.h"
#include "game/world/GameManager.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/navigation/NavigationSurface.h"
#include "startup/InitialisationObject.h"
#include "support/TestRuntime.h"
#include "platform/Runtime.h"
#include "platform/assets/Instantiate.h"

namespace Testing {

// A start-up job that never finishes: a game manager that depends on it never starts.
class NeverFinishes : public InitialisationObject {
    PLATFORM_REFLECT(Testing::NeverFinishes, InitialisationObject, );

protected:
    // Nothing moves the state on from here, so whatever waits for this job keeps waiting.
    void startInitialising() override { _currentState = InitialisationState::INITIALISING; }
};

// Makes an object at a position relative to its parent. The false passed to SetParent keeps local
// values instead of preserving the world position, and the local position is then set explicitly.
inline Platform::SceneObject* Child(Platform::SceneObject* parent, const std::string& name,
                                    const Platform::Vector3& local = {}) {
    auto* o = Platform::SceneObject::Create(name);
    o->GetTransform()->SetParent(parent->GetTransform(), false);
    o->GetTransform()->SetLocalPosition(local);
    return o;
}

// Keeps plain pointers to the templates, so a test can compare against them or alter one before a
// train is copied.
struct GameWorld {
    Platform::SceneObject* holder = nullptr;
    Platform::SceneObject* trainTemplate = nullptr;
    Platform::SceneObject* standard = nullptr;
    Platform::SceneObject* livestock = nullptr;
    Platform::SceneObject* firstClass = nullptr;
    Platform::SceneObject* controlRoom = nullptr;
    GameManager* gm = nullptr;

    // With `start` false the manager waits for a job that never finishes.
    explicit GameWorld(bool start = false, int trainEntries = 2, int biomeEntries = 2) {
        holder = Platform::SceneObject::Create("Templates");
        // Switched off before anything is put under it, so components added to the templates are
        // never active, not even while being built.
        holder->SetActive(false);
        standard = MakeCarriage("CarriageStandard", "CarriageStandard", Carriage::ECarriageType::STANDARD, 2);
        livestock = MakeCarriage("CarriageLivestock", "CarriageLivestock", Carriage::ECarriageType::LIVESTOCK, 2);
        firstClass = MakeCarriage("CarriageFirstClass", "CarriageFirstClass", Carriage::ECarriageType::FIRSTCLASS, 2);
        // Unlike the three passenger templates it has no seats and no carriage tag; its type is
        // STANDARD all the same.
        controlRoom = MakeCarriage("ControlRoom", "Untagged", Carriage::ECarriageType::STANDARD, 0);
        trainTemplate = MakeTrain();

        auto* gmObj = Platform::SceneObject::Create("GameManager");
        gmObj->SetActive(false);
        gm = gmObj->AddComponent<GameManager>();
        for (int i = 0; i < trainEntries; ++i) {
            GameManager::TrainParams p;
            // The entries all refer to the one train template, so trainEntries changes the length
            // of the list but not which train is built.
            p._raftPrefab.Reset(trainTemplate);
            gm->_trainParams.push_back(p);
        }
        for (int i = 0; i < biomeEntries; ++i) {
            GameManager::BiomeParams b;
            // Red grows with the index, 0.1 for the first biome and 0.2 for the second, so a test
            // can tell from the fog which one is in use.
            b._fogColour = Platform::Color(0.1f * static_cast<float>(i + 1), 0.2f, 0.3f, 1);
            gm->_biomeParams.push_back(b);
        }
        gm->_ftueArrow.Reset(Platform::SceneObject::Create("DirectionArrow")->AddComponent<DirectionArrow>());
        gm->_standardCarriagePrefab.Reset(standard);
        gm->_farmCarriagePrefab.Reset(livestock);
        gm->_poshCarriagePrefab.Reset(firstClass);
        gm->_frontCompartmentPrefab.Reset(controlRoom);
        // With `start` true the manager is left inactive, which gives the caller room to adjust it
        // before calling Activate().
        if (!start) {
            auto* blocker = Platform::SceneObject::Create("Blocker")->AddComponent<NeverFinishes>();
            // Added before activation, so the dependency is already in the list when the manager
            // wakes.
            gm->_initDepends.emplace_back(blocker);
            Activate();
        }
    }

    // Activates the manager; with `start` its job starts in the next frame.
    void Activate() { gm->GetSceneObject()->SetActive(true); }

    // A train copied from the template, built from the saved list.
    Train* BuildTrain() {
        auto* copy = Platform::Instantiate(trainTemplate, Platform::Vector3(), Platform::Quaternion::Identity());
        Train* train = copy->GetComponent<Train>();
        // The static reference is set before Initialise() runs, so code reached from there can
        // already find the train through GameManager. A second call replaces the reference but
        // does not destroy the earlier train.
        GameManager::_train.Reset(train);
        train->Initialise();
        return train;
    }

    // Builds a carriage with its stairs, camera target and the given number of seats, and wires
    // them to the component. Passing 0 seats skips the loop and leaves a carriage without any.
    Platform::SceneObject* MakeCarriage(const std::string& name, const std::string& tag, Carriage::ECarriageType type,
                                        int seats) {
        auto* root = Child(holder, name);
        root->SetTag(tag);
        auto* c = root->AddComponent<Carriage>();
        c->_carrageType = type;
        auto* boarding = Child(root, "BoardingStairs", {-5, 0, 0});
        // Both sets of stairs start switched off, so a test sees them active only if something has
        // turned them on.
        boarding->SetActive(false);
        auto* alight = Child(root, "AlightStairs", {5, 0, 10});
        alight->SetActive(false);
        c->_boardingStairs.Reset(boarding);
        c->_alightStairs.Reset(alight);
        c->_camTarget.Reset(Child(root, "CamTarget", {0, 10, -10})->GetTransform());
        for (int i = 0; i < seats; ++i) {
            // Seats stand 2 units apart along x: Seat0 at 0 and Seat1 at 2.
            auto* s = Child(root, "Seat" + std::to_string(i), {2.0f * static_cast<float>(i), 0, 0});
            s->SetTag("SeatEmpty");
            // The home is a child of the seat with no offset, so it coincides with the seat and
            // moves along when the seat is moved.
            s->AddComponent<Seat>()->_seatHomeTransform.Reset(Child(s, "Home")->GetTransform());
        }
        return root;
    }

    // Wires the smallest train that fills these references: an engine with one drive wheel and a
    // dust object, a tail, and empty holders for carriages and props. No carriage is placed in the
    // template itself.
    Platform::SceneObject* MakeTrain() {
        auto* root = Child(holder, "Train");
        auto* front = Child(root, "Engine");
        auto* wheel = Child(front, "DriveWheel");
        auto* dust = Child(front, "Dust", {-1, 0.5f, 2});
        auto* back = Child(root, "Tail");
        // The tail is marked by tag as well as by the reference set below, so it can be found
        // either way.
        back->SetTag("TrainBack");
        auto* carriages = Child(root, "Carriages");
        auto* props = Child(root, "InitialProps");
        root->AddComponent<Platform::NavigationSurface>()->SetDefaultArea(3);
        auto* t = root->AddComponent<Train>();
        t->_frontSection.Reset(front);
        t->_backSection.Reset(back);
        t->_carriageSection.Reset(carriages->GetTransform());
        t->_frontDriveWheels = {Platform::Ref<Platform::SceneObject>(wheel)};
        t->_rightWheelDustFXObj.Reset(dust);
        t->_initialResources.Reset(props);
        return root;
    }
};

}  // namespace Testing
