#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/pools/ObjectPoolFF.h"
#include "platform/Event.h"
#include "platform/Log.h"

// A pooled list of captured log lines, oldest first, with a filter and change events. Once the
// pool is used up, the oldest line is recycled for each new one. OnLog has the shape of the
// engine's traced log event, so a caller subscribes it there.
class LogData {
public:
    class ILine {
    public:
        virtual ~ILine() = default;
        virtual const std::string& _pFullMessage() const = 0;
        virtual const std::string& _pStackTrace() const = 0;
        virtual Platform::LogLevel _pLogType() const = 0;
        virtual const std::string& _pPartMessage() const = 0;
    };

    class Line : public ILine, public VeltoEngine::IObjectPoolFFItem<Line> {
    public:
        Line() : _listNode(this) {}
        const std::string& _pFullMessage() const override { return _fullMessage; }
        const std::string& _pStackTrace() const override { return _stackTrace; }
        Platform::LogLevel _pLogType() const override { return _logType; }
        const std::string& _pPartMessage() const override { return _partMessage; }
        VeltoEngine::LinkedListNode<Line>* _pObjectPoolListNode() override { return &_listNode; }

        std::string _fullMessage;
        std::string _stackTrace;
        Platform::LogLevel _logType = Platform::LogLevel::Info;
        std::string _partMessage;
        VeltoEngine::LinkedListNode<Line> _listNode;
    };

    // True when the line is to be captured.
    using DLineFilter = std::function<bool(const std::string& message, const std::string& stackTrace,
                                           Platform::LogLevel logType)>;

    LogData(int poolSize, int partMessageLength);
    LogData(const LogData&) = delete;
    LogData& operator=(const LogData&) = delete;

    bool _pIsLoggingPaused() const { return _isLoggingPaused; }
    void _pIsLoggingPaused(bool value) { _isLoggingPaused = value; }
    void _pLineFilter(DLineFilter filter) { _lineFilter = std::move(filter); }
    Platform::Event<const ILine&>& _pOnLineAdded() { return _onLineAdded; }
    Platform::Event<const ILine&>& _pOnLineRemoved() { return _onLineRemoved; }

    void OnLog(const std::string& message, const std::string& stackTrace, Platform::LogLevel logType);
    // The newest line, or none.
    const ILine* _pLastLine() const;
    // Raises the removal of every line, oldest first, then frees them for reuse.
    void Reset();

    // Oldest to newest.
    class Iterator {
    public:
        explicit Iterator(const VeltoEngine::LinkedListNode<Line>* node) : _node(node) {}
        const ILine& operator*() const { return *_node->Value(); }
        Iterator& operator++() {
            _node = _node->Next();
            return *this;
        }
        bool operator!=(const Iterator& other) const { return _node != other._node; }

    private:
        const VeltoEngine::LinkedListNode<Line>* _node;
    };
    Iterator begin() const { return Iterator(_lines.ActiveList().First()); }
    Iterator end() const { return Iterator(nullptr); }

private:
    static Line* AllocLine();

    std::vector<std::unique_ptr<Line>> _owned;  // the pool's lines
    VeltoEngine::ObjectPoolFF<Line> _lines;
    int _partMessageLength;
    bool _isLoggingPaused = false;
    DLineFilter _lineFilter;
    Platform::Event<const ILine&> _onLineAdded;
    Platform::Event<const ILine&> _onLineRemoved;
};
