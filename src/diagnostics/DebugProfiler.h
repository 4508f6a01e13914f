#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/pools/ObjectPool.h"
#include "platform/gui/GuiStyle.h"
#include "platform/math/Rect.h"

// A small hierarchical profiler: named sections nest into a tree, carry integer counters, and
// the tree is dumped as text once a frame. Sections come from a fixed pool and are reused.
class DebugProfiler {
public:
    class Section {
    public:
        std::string _label;
        bool _isSplit = false;
        float _startTime = 0.0f;    // real seconds since start-up when it last began
        float _duration = 0.0f;     // its last opening
        float _durationAcc = 0.0f;  // all its openings since it was taken from the pool
        // In the order first set since the section began.
        std::vector<std::pair<std::string, int>> _intData;
        Section* _parent = nullptr;
        Section* _firstChild = nullptr;
        Section* _nextSibling = nullptr;

        int* FindInt(const std::string& name);
    };

    explicit DebugProfiler(int maxSections);
    DebugProfiler(const DebugProfiler&) = delete;
    DebugProfiler& operator=(const DebugProfiler&) = delete;

    // The box style used when none is given: white text on the plain white texture (tinted by
    // the box colour), rich text off, a font of screen height x 20 / 1000 taken once.
    static const Platform::GuiStyle& _defaultGuiStyle();

    bool IsShowAccumulated() const { return _isShowAccumulated; }
    void IsShowAccumulated(bool value) { _isShowAccumulated = value; }

    // Opens the child `label` of the current section, then, when given, the split section
    // `firstSplitLabel` inside it. A full pool opens nothing.
    void BeginSection(const std::string& label, const std::string& firstSplitLabel = {});
    // Closes the current section (a split one together with its parent).
    void EndSection(bool isDumpToConsole = false);
    // Within a split chain: closes the current split section and opens its next sibling.
    void SplitSection(const std::string& splitLabel);
    void SetInt(const std::string& data, int value);
    void Increment(const std::string& data);
    // Closes the root; any other open section is an unbalanced frame and closes nothing.
    void FinalizeFrame();
    // Frees every section and opens a new root "root".
    void Reset();
    std::string Dump();
    // The dump in a box over `rect` (pixels) on half-transparent black.
    void RenderGui(const Platform::Rect& rect, const Platform::GuiStyle* style = nullptr);

    const Section* _rootSection() const { return _root; }
    const Section* _currSection() const { return _curr; }

private:
    void Open(const std::string& label, bool isSplit);
    void Close(bool isDumpToConsole);
    template <class F>
    void DumpSection(const Section& section, int depth, F&& onLine) const;

    bool _isShowAccumulated = true;
    Section* _root = nullptr;
    Section* _curr = nullptr;
    std::vector<std::unique_ptr<Section>> _owned;  // the pool's items
    VeltoEngine::ObjectPool<Section> _sectionPool;
    std::string _outputString;
};
