#include "game/world/WorldManager.h"

#include <algorithm>

#include "platform/Reset.h"

namespace {
struct State {
    Platform::Event<> begin, end;
    std::vector<IWorldResetMember*> members;
};
State& S() {
    static State s;
    return s;
}
[[maybe_unused]] const bool kReset = Platform::ResetRegistry::Add([] { S() = State(); });
}  // namespace

Platform::Event<>& WorldManager::_OnWorldResetBegin() { return S().begin; }
Platform::Event<>& WorldManager::_OnWorldResetEnd() { return S().end; }

void WorldManager::RegisterWorldResetMember(IWorldResetMember* member) {
    auto& m = S().members;
    if (member && std::find(m.begin(), m.end(), member) == m.end()) m.push_back(member);
}

void WorldManager::UnRegisterWorldResetMember(IWorldResetMember* member) {
    auto& m = S().members;
    m.erase(std::remove(m.begin(), m.end(), member), m.end());
}

const std::vector<IWorldResetMember*>& WorldManager::_pWorldResetMembers() { return S().members; }
