#pragma once

namespace VeltoEngine {

// Increasing integer ids from 0.
class SimpleIntegerIdGenerator {
public:
    // The next id; every read hands out a new one.
    int _pNew();
    void Reset();

private:
    int _next = 0;
};

}  // namespace VeltoEngine
