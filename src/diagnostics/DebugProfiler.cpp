/*
 * Builds a tree of timed sections and prints it as indented text. Open moves the current position
 * down to a child, reusing one with the same label, and Close adds the elapsed time and moves back
 * to the parent. Reset must come first, since it opens the root under which the other sections
 * nest. FinalizeFrame closes that root before the tree is dumped, and the next Reset hands all
 * sections back to the pool, so section pointers must not be kept across it.
 */
#include "diagnostics/DebugProfiler.h"

#include <fmt/format.h>

#include <optional>

#include "platform/Log.h"
#include "platform/Reset.h"
#include "platform/Runtime.h"
#include "platform/device/Device.h"
#include "platform/graphics/Texture2D.h"
#include "platform/gui/Gui.h"

namespace {

std::optional<Platform::GuiStyle>& DefaultStyle() {
    static std::optional<Platform::GuiStyle> style;
    static const bool registered = Platform::ResetRegistry::Add([] { style.reset(); });
    (void)registered;
    return style;
}

// Read from the clock at the call: sections are timed within one frame.
float Now() {
    // Without a running runtime the time is 0, so sections measure 0 instead of failing.
    const Platform::Runtime* rt = Platform::Runtime::Current();
    return rt != nullptr ? static_cast<float>(rt->RealtimeNow()) : 0.0f;
}

}  // namespace

int* DebugProfiler::Section::FindInt(const std::string& name) {
    // The returned pointer goes stale once a new counter is added to the section.
    for (auto& [key, value] : _intData)
        if (key == name) return &value;
    return nullptr;
}

// The factory keeps `this`, so the profiler must stay at one address. _owned is declared before
// the pool and therefore exists even if the pool calls the factory while being built.
DebugProfiler::DebugProfiler(int maxSections)
    : _sectionPool(maxSections, [this] {
          _owned.push_back(std::make_unique<Section>());
          return _owned.back().get();
      }) {}

const Platform::GuiStyle& DebugProfiler::_defaultGuiStyle() {
    std::optional<Platform::GuiStyle>& style = DefaultStyle();
    if (!style) {
        style.emplace("DebugProfiler");
        style->textColor = Platform::Color::White();
        style->background.Reset(Platform::Texture2D::whiteTexture());
        style->richText = false;
        // Multiplied before dividing: a height of 1100 gives 22.
        style->fontSize = Platform::Screen::Height() * 20 / 1000;
    }
    return *style;
}

void DebugProfiler::Open(const std::string& label, bool isSplit) {
    Section* found = nullptr;
    if (_curr != nullptr) {
        // Only direct children of the current section are compared, so the same label under
        // another parent is a separate section.
        for (Section* child = _curr->_firstChild; child != nullptr && found == nullptr; child = child->_nextSibling)
            if (child->_label == label) found = child;
    }
    if (found == nullptr) {
        found = _sectionPool.Allocate();
        if (found == nullptr) return;
        found->_label = label;
        found->_isSplit = isSplit;
        found->_startTime = 0.0f;
        found->_duration = 0.0f;
        found->_durationAcc = 0.0f;
        found->_intData.clear();
        found->_parent = _curr;
        found->_firstChild = nullptr;
        found->_nextSibling = nullptr;
        if (_curr != nullptr) {
            // Walks to the empty link at the end of the sibling chain, so children are dumped in
            // the order they were first opened.
            Section** last = &_curr->_firstChild;
            while (*last != nullptr) last = &(*last)->_nextSibling;
            *last = found;
        }
        if (_root == nullptr) _root = found;
    }
    // Reopening restarts the last time and the counters but keeps _durationAcc. Openings of 2 ms
    // and 3 ms leave a duration of 3 and an accumulated 5.
    found->_startTime = Now();
    found->_duration = 0.0f;
    found->_intData.clear();
    _curr = found;
}

// Needs a current section; the callers check for one.
void DebugProfiler::Close(bool isDumpToConsole) {
    Section* closing = _curr;
    closing->_duration = Now() - closing->_startTime;
    closing->_durationAcc += closing->_duration;
    if (isDumpToConsole) DumpSection(*closing, 0, [](const std::string& line) { Platform::Log::Info(line); });
    _curr = closing->_parent;
}

void DebugProfiler::BeginSection(const std::string& label, const std::string& firstSplitLabel) {
    Section* before = _curr;
    Open(label, false);
    if (_curr == before) return;  // the pool is used up
    if (!firstSplitLabel.empty()) Open(firstSplitLabel, true);
}

void DebugProfiler::EndSection(bool isDumpToConsole) {
    if (_curr == nullptr) return;
    // After BeginSection("A", "x") and SplitSection("y"), one EndSection closes "y" and then "A".
    // Only "A" is dumped to the console, with "x" and "y" as its children.
    if (_curr->_isSplit) {
        Close(false);
        if (_curr == nullptr) return;
    }
    Close(isDumpToConsole);
}

void DebugProfiler::SplitSection(const std::string& splitLabel) {
    if (_curr == nullptr || !_curr->_isSplit) return;
    Close(false);
    Open(splitLabel, true);
}

void DebugProfiler::SetInt(const std::string& data, int value) {
    if (_curr == nullptr) return;
    if (int* v = _curr->FindInt(data)) {
        *v = value;
    } else {
        _curr->_intData.emplace_back(data, value);
    }
}

void DebugProfiler::Increment(const std::string& data) {
    if (_curr == nullptr) return;
    if (int* v = _curr->FindInt(data)) {
        ++*v;
    } else {
        _curr->_intData.emplace_back(data, 1);
    }
}

void DebugProfiler::FinalizeFrame() {
    if (_curr == nullptr) return;
    if (_curr == _root) {
        Close(false);
    } else {
        Platform::Log::Warning("[DebugProfiler] Finalize error");
    }
}

void DebugProfiler::Reset() {
    // Both pointers are cleared before the new root opens, otherwise it would be attached to a
    // section already given back.
    _sectionPool.FreeAll();
    _root = nullptr;
    _curr = nullptr;
    BeginSection("root");
}

// Visits a section before its children. At depth 1 a section "Draw" of 0.002 s gives "
// Draw:2.00ms", and its counters are indented two spaces further.
template <class F>
void DebugProfiler::DumpSection(const Section& section, int depth, F&& onLine) const {
    const std::string indent(static_cast<std::size_t>(2 * depth), ' ');
    const float seconds = _isShowAccumulated ? section._durationAcc : section._duration;
    onLine(fmt::format("{}{}:{:.2f}ms", indent, section._label, static_cast<double>(seconds) * 1000.0));
    for (const auto& [name, value] : section._intData) onLine(fmt::format("{}  {}:{}", indent, name, value));
    for (const Section* child = section._firstChild; child != nullptr; child = child->_nextSibling)
        DumpSection(*child, depth + 1, onLine);
}

std::string DebugProfiler::Dump() {
    _outputString.clear();
    if (_root != nullptr) {
        DumpSection(*_root, 0, [this](const std::string& line) {
            _outputString += line;
            _outputString += "\n";
        });
    }
    return _outputString;
}

void DebugProfiler::RenderGui(const Platform::Rect& rect, const Platform::GuiStyle* style) {
    // The background colour is shared GUI state, so it is put back for whatever is drawn next.
    const Platform::Color before = Platform::Gui::BackgroundColor();
    Platform::Gui::SetBackgroundColor(Platform::Color(0.0f, 0.0f, 0.0f, 0.5f));
    Platform::Gui::Box(rect, Dump(), style != nullptr ? style : &_defaultGuiStyle());
    Platform::Gui::SetBackgroundColor(before);
}
