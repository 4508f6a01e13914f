#pragma once
#include <utility>
#include <vector>

namespace Platform {

// A sequence the field registry reports as an array, told apart from a list (std::vector):
// by-name writes replace an array whole and refill a list in place.
template <class T>
class Array : public std::vector<T> {
public:
    using std::vector<T>::vector;
    Array() = default;
    explicit Array(std::vector<T> items) : std::vector<T>(std::move(items)) {}
};

}  // namespace Platform
