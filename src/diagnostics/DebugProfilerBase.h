#pragma once
#include <memory>
#include <string>

#include "core/seams/TypeNames.h"
#include "diagnostics/DebugProfiler.h"
#include "platform/Component.h"
#include "platform/SceneObject.h"
#include "platform/math/Rect.h"
#include "platform/reflection/Registry.h"

namespace VeltoEngine {

// Hosts a profiler on its own object and draws it over the screen on every GUI pass; the
// profiler is enabled while that object is active, and section calls do nothing while not.
class DebugProfilerBase : public Platform::Component {
    PLATFORM_REFLECT(DebugProfilerBase, Platform::Component,
                     f.Field("_maxSections", &Self::_maxSections).Field("_outputRectNorm", &Self::_outputRectNorm));

public:
    int _maxSections = 128;
    // In screen fractions.
    Platform::Rect _outputRectNorm{0.0f, 0.0f, 1.0f, 1.0f};

    bool _pIsEnabled() const;
    void _pIsEnabled(bool value);
    bool _pIsShowAccumulated() const;
    void _pIsShowAccumulated(bool value);

    void BeginSection(const std::string& label, const std::string& firstSplitLabel = {});
    void EndSection(bool isDumpToConsole = false);
    void SplitSection(const std::string& splitLabel);
    void SetInt(const std::string& data, int value);
    void Increment(const std::string& data);
    std::string Dump();

    DebugProfiler* _pProfiler() const { return _profiler.get(); }
    const Platform::Rect& _pOutputRectScreen() const { return _outputRectScreen; }

    // When `instance` is missing, a new inactive object named after T's full name holds a new T.
    template <class T>
    static void EnsureInstance(Platform::Ref<T>& instance) {
        if (instance) return;
        Platform::SceneObject* holder = Platform::SceneObject::Create(ObjectName(Detail::FullTypeName<T>()));
        instance.Reset(holder->AddComponent<T>());
        holder->SetActive(false);
    }

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnGui() override;

private:
    // "VeltoEngine.MainProfiler" for "VeltoEngine::MainProfiler".
    static std::string ObjectName(const std::string& fullTypeName);
    bool HasOpenSection() const { return _profiler && _profiler->_currSection() != nullptr; }

    std::unique_ptr<DebugProfiler> _profiler;
    Platform::Rect _outputRectScreen;
};

}  // namespace VeltoEngine
