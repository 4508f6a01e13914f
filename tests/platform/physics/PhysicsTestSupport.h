/*
 * Turns the physics callbacks of one object into text lines and counters that a test can compare.
 * The callbacks pass through one private writer, except continuing contacts, which are only
 * counted. Several recorders can point at the same list, which then holds their events in the
 * order they arrived.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace PhysicsTesting {

// Writes every trigger and contact event its object receives as "<self> <event> <other>".
class Recorder : public Platform::Component {
public:
    // Not owned, and must outlive its use here. While it is null nothing is written, but the
    // counters still run.
    std::vector<std::string>* log = nullptr;
    int contactBegins = 0, contactEnds = 0, contactContinues = 0;
    Platform::Contact lastContact;

protected:
    void OnTriggerBegin(Platform::Collider* other) override { Write("begin", other); }
    void OnTriggerContinue(Platform::Collider* other) override { Write("continue", other); }
    void OnTriggerEnd(Platform::Collider* other) override { Write("end", other); }
    void OnContactBegin(const Platform::Contact& c) override {
        ++contactBegins;
        lastContact = c;
        Write("touch", c.collider);
    }
    void OnContactContinue(const Platform::Contact& c) override {
        ++contactContinues;
        lastContact = c;
    }
    // lastContact keeps the last begin or continue; the end does not replace it.
    void OnContactEnd(const Platform::Contact& c) override {
        ++contactEnds;
        Write("untouch", c.collider);
    }

private:
    void Write(const char* what, Platform::Collider* other) {
        if (log) log->push_back(Name() + " " + what + " " + (other ? other->Name() : std::string("null")));
    }
};

}  // namespace PhysicsTesting
