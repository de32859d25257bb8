#pragma once

#include <cstdint>
#include <string>
#include <vector>

class LxPrimitive;

// What an older object reads of a primitive's configuration: its data source
// text. Empty means unconfigured.
class LxDynamic {
public:
    explicit LxDynamic(LxPrimitive* primitive);
    virtual ~LxDynamic() = default;
    LxDynamic(const LxDynamic&) = delete;
    LxDynamic& operator=(const LxDynamic&) = delete;

    LxPrimitive* primitive() const { return _primitive; }
    const char* dataSource() const { return _dataSource.c_str(); }
    void dataSource(const char* text) { _dataSource = text != nullptr ? text : ""; }
    void sensitive(int, int = 0) {}

private:
    LxPrimitive* _primitive;
    std::string _dataSource;
};

class LxValueDynamic : public LxDynamic {
public:
    using LxDynamic::LxDynamic;
    // Re-applies what the primitive's variables say.
    virtual void update(int = 0) {}
};

struct LxState {
    double value = 0;
    uint32_t foreground = 0;
    uint32_t background = 0;
    std::string text;
    int blink = 0;
};

// Colours its targets by the state the primitive's value selects: the
// script's dynoValue when it set one, else the first element's VAL, as a
// whole number; the last state whose value is not above it (the first when
// none is). fg colours outlines and texts, bg fills.
class LxColorState : public LxValueDynamic {
public:
    enum { kForeground = 0, kBackground = 1 };
    using LxValueDynamic::LxValueDynamic;

    int numStates() const { return static_cast<int>(_states.size()); }
    // The highest state value; 0 without states.
    int maximumState() const;
    const LxState* getState(int index) const;
    // Keeps the states sorted by value; an equal value replaces.
    void addState(double value, uint32_t foreground, uint32_t background, const char* text = "", int blink = 0);
    // "#RR00GG00BB00"; empty for a missing state.
    std::string getStateColor(int index, int which) const;
    bool setStateColor(int index, int which, const char* color);

    const char* textValue() const { return _textValue.c_str(); }
    void textValue(const char* text) { _textValue = text != nullptr ? text : ""; }
    const char* targets() const { return _targets.c_str(); }
    void targets(const char* names) { _targets = names != nullptr ? names : ""; }
    const char* textTarget() const { return _textTarget.c_str(); }
    void textTarget(const char* name) { _textTarget = name != nullptr ? name : ""; }

    // The index of the state shown now, -1 without states.
    int currentState() const;
    void update(int = 0) override;

private:
    std::vector<LxState> _states;
    std::string _textValue;
    std::string _targets;
    std::string _textTarget;
};

class LxColorDynamic : public LxColorState {
public:
    using LxColorState::LxColorState;
    const char* textFormat() const { return _textFormat.c_str(); }
    void textFormat(const char* format) { _textFormat = format != nullptr ? format : ""; }
    double userMinimum() const { return _minimum; }
    void userMinimum(double value) { _minimum = value; }
    double userMaximum() const { return _maximum; }
    void userMaximum(double value) { _maximum = value; }

private:
    std::string _textFormat;
    double _minimum = 0;
    double _maximum = 100;
};

// A push button's dynamic, kept beside the primitive's own; the object that
// makes it owns it.
class LxPushButton : public LxDynamic {
public:
    LxPushButton(const char* name, LxPrimitive* primitive);
    const char* name() const { return _name.c_str(); }

private:
    std::string _name;
};
