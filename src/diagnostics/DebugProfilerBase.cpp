/*
 * Ties a profiler to the component's life and to the GUI pass. OnCreate builds it, OnFirstFrame
 * opens the first root, and OnGui closes the root, draws the tree and starts a new one. Calls that
 * open, close or count are passed on only while the profiler exists and the object is active.
 */
#include "diagnostics/DebugProfilerBase.h"

#include "platform/device/Device.h"
#include "platform/gui/Gui.h"

namespace VeltoEngine {

std::string DebugProfilerBase::ObjectName(const std::string& fullTypeName) {
    // Copied, not replaced in place: g++ 12 warns falsely (-Wrestrict) about the shrinking replace.
    std::string name;
    for (std::size_t i = 0; i < fullTypeName.size(); ++i) {
        // For "A::B" the match at index 1 adds '.' and skips the second colon, giving "A.B". A
        // single colon is copied as it is.
        const bool separator = fullTypeName.compare(i, 2, "::") == 0;
        name += separator ? '.' : fullTypeName[i];
        i += separator ? 1 : 0;
    }
    return name;
}

bool DebugProfilerBase::_pIsEnabled() const {
    const Platform::SceneObject* o = GetSceneObject();
    return o != nullptr && o->ActiveSelf();
}

void DebugProfilerBase::_pIsEnabled(bool value) {
    if (Platform::SceneObject* o = GetSceneObject()) o->SetActive(value);
}

bool DebugProfilerBase::_pIsShowAccumulated() const { return _profiler && _profiler->IsShowAccumulated(); }

void DebugProfilerBase::_pIsShowAccumulated(bool value) {
    if (_profiler) _profiler->IsShowAccumulated(value);
}

void DebugProfilerBase::BeginSection(const std::string& label, const std::string& firstSplitLabel) {
    if (_profiler && _pIsEnabled()) _profiler->BeginSection(label, firstSplitLabel);
}

void DebugProfilerBase::EndSection(bool isDumpToConsole) {
    if (_profiler && _pIsEnabled()) _profiler->EndSection(isDumpToConsole);
}

void DebugProfilerBase::SplitSection(const std::string& splitLabel) {
    if (_profiler && _pIsEnabled()) _profiler->SplitSection(splitLabel);
}

void DebugProfilerBase::SetInt(const std::string& data, int value) {
    if (HasOpenSection() && _pIsEnabled()) _profiler->SetInt(data, value);
}

void DebugProfilerBase::Increment(const std::string& data) {
    if (HasOpenSection() && _pIsEnabled()) _profiler->Increment(data);
}

// Not tied to the enabled state: a disabled profiler still returns the tree it holds.
std::string DebugProfilerBase::Dump() { return _profiler ? _profiler->Dump() : std::string(); }

void DebugProfilerBase::OnCreate() {
    Component::OnCreate();
    // _maxSections is read here only, so later changes do not resize the pool.
    _profiler = std::make_unique<DebugProfiler>(_maxSections);
    Platform::Gui::Attach();
}

void DebugProfilerBase::OnFirstFrame() {
    Component::OnFirstFrame();
    if (_profiler) _profiler->Reset();
}

// This GUI has one repaint pass a frame, so every pass is the repaint.
void DebugProfilerBase::OnGui() {
    Component::OnGui();
    if (!_profiler) return;
    // Closed before drawing, because an open root has no duration yet.
    _profiler->FinalizeFrame();
    const float w = static_cast<float>(Platform::Screen::Width());
    const float h = static_cast<float>(Platform::Screen::Height());
    // MinMaxRect takes edges, not a size. With x 0.25 and width 0.5, a 1920 pixel screen gives 480
    // to 1440.
    _outputRectScreen = Platform::Rect::MinMaxRect(_outputRectNorm.x * w, _outputRectNorm.y * h,
                                                   (_outputRectNorm.x + _outputRectNorm.width) * w,
                                                   (_outputRectNorm.y + _outputRectNorm.height) * h);
    _profiler->RenderGui(_outputRectScreen, nullptr);
    // Sections go back to the pool here, so accumulated times cover one GUI pass to the next.
    _profiler->Reset();
}

}  // namespace VeltoEngine
