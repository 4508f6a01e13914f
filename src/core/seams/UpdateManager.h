#pragma once
#include "platform/Callback.h"
#include "platform/Component.h"
#include "platform/Event.h"

// Per-frame callbacks that receive the frame's delta time, run by one host object of the
// current scene. The host dies with its scene, taking its registrations with it.
class UpdateManager {
public:
    class UpdateHandler : public Platform::Component {
    public:
        using OnUpdate = Platform::Callback<void(float)>;

        void AddUpdate(const OnUpdate& update) { _onUpdate.Add(update); }
        // Takes away the most recent registration equal to `update`.
        void RemoveUpdate(const OnUpdate& update) { _onUpdate.Remove(update); }
        void RemoveAll() { _onUpdate.Clear(); }
        std::size_t UpdateCount() const { return _onUpdate.Count(); }

    protected:
        // A throwing callback ends this pass only; the runtime contains the exception.
        void OnFrame() override;

    private:
        Platform::Event<float> _onUpdate;
    };

    UpdateManager() = delete;

    static void AddUpdate(const UpdateHandler::OnUpdate& update);
    static void RemoveUpdate(const UpdateHandler::OnUpdate& update);
    static void RemoveAllUpdates();

private:
    // The live host, made in the active scene when there is none.
    static UpdateHandler* Host();
};
