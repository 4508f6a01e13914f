#pragma once
// Shuffles that draw from a generator the caller passes in, so a seeded sequence can be
// replayed without touching the shared generator.
#include <concepts>
#include <iterator>
#include <random>
#include <ranges>
#include <utility>

namespace VeltoEngine::Detail {

// A generator either follows the standard generator concept or offers Next(n) in [0, n).
template <class Rng>
concept BoundedDraw = requires(Rng& rng, int n) {
    { rng.Next(n) } -> std::convertible_to<int>;
};

template <class Rng>
int DrawBelow(Rng& rng, int bound) {
    if constexpr (BoundedDraw<Rng>) {
        return static_cast<int>(rng.Next(bound));
    } else {
        static_assert(std::uniform_random_bit_generator<Rng>, "generator must be a standard generator or offer Next(n)");
        return std::uniform_int_distribution<int>(0, bound - 1)(rng);
    }
}

}  // namespace VeltoEngine::Detail

class RandomExtensions {
public:
    RandomExtensions() = delete;

    // Every permutation equally likely; works on lists and fixed arrays alike.
    template <class Rng, std::ranges::random_access_range Range>
    static void Shuffle(Rng& rng, Range& list) {
        const auto first = std::ranges::begin(list);
        for (auto i = static_cast<int>(std::ranges::size(list)) - 1; i >= 1; --i) {
            const int j = VeltoEngine::Detail::DrawBelow(rng, i + 1);
            std::ranges::iter_swap(first + i, first + j);
        }
    }
};
