#include "platform/Reset.h"

#include <vector>

namespace Platform {
namespace {
std::vector<ResetRegistry::Fn>& Resets() {
    static std::vector<ResetRegistry::Fn> fns;
    return fns;
}
}  // namespace

bool ResetRegistry::Add(Fn fn) {
    Resets().push_back(std::move(fn));
    return true;
}

void ResetRegistry::ResetAll() {
    // A reset may register further resets (first use of a type); walk by index.
    auto& fns = Resets();
    for (std::size_t i = fns.size(); i-- > 0;) {
        auto fn = fns[i];
        fn();
    }
}

std::size_t ResetRegistry::Count() { return Resets().size(); }

}  // namespace Platform
