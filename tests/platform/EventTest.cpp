#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Event.h"

namespace {
struct Listener {
    std::vector<std::string>* out;
    void A(int v) { out->push_back("A" + std::to_string(v)); }
    void B(int v) { out->push_back("B" + std::to_string(v)); }
};
std::vector<std::string>* gOut = nullptr;
void FreeFn(int v) { gOut->push_back("F" + std::to_string(v)); }
}  // namespace

TEST(Event, RunsInSubscriptionOrderAndRemovesMostRecent) {
    std::vector<std::string> out;
    gOut = &out;
    Listener l{&out};
    Platform::Event<int> ev;
    ev.Add({&l, &Listener::A});
    ev.Add(FreeFn);
    ev.Add({&l, &Listener::A});
    ev.Raise(1);
    EXPECT_EQ(out, (std::vector<std::string>{"A1", "F1", "A1"}));
    out.clear();
    EXPECT_TRUE(ev.Remove({&l, &Listener::A}));
    EXPECT_FALSE(ev.Remove({&l, &Listener::B}));
    ev.Raise(2);
    EXPECT_EQ(out, (std::vector<std::string>{"A2", "F2"}));
}
