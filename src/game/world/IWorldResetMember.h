#pragma once

// An object that must move when the world manager shifts the world back along the track.
class IWorldResetMember {
public:
    virtual ~IWorldResetMember() = default;
    virtual void RegisterWorldResetMember() = 0;
    virtual void UnRegisterWorldResetMember() = 0;
    // Subtracts the offset from the object's world z; x and y stay.
    virtual void ResetWorldPosition(float offsetPosition) = 0;
};
