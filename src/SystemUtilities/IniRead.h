#pragma once

#include "SystemUtilities/IniValue.h"

#include <string>
#include <string_view>
#include <utility>

// What one key of an INI file read as: its value, the key (or the file)
// absent, or the file there and not readable. A reader that falls back to a
// default does so for an absent key only (Or); nothing makes a failed read
// pass for a value or for an absent key.
class IniRead {
public:
    enum class State { Value, Absent, Unreadable };

    static IniRead Value(std::string text) { return IniRead(State::Value, std::move(text)); }
    static IniRead Absent() { return IniRead(State::Absent, {}); }
    static IniRead Unreadable() { return IniRead(State::Unreadable, {}); }

    bool IsValue() const { return _state == State::Value; }
    bool IsAbsent() const { return _state == State::Absent; }
    bool IsUnreadable() const { return _state == State::Unreadable; }
    // The text stored; empty unless IsValue().
    const std::string& Text() const { return _text; }
    // The value, or the default for an absent key; unreadable stays so.
    IniValue<std::string> Or(std::string_view defaultValue) const
    {
        if (_state == State::Unreadable)
            return IniValue<std::string>::Unreadable();
        return IniValue<std::string>(_state == State::Value ? _text : std::string(defaultValue));
    }

private:
    IniRead(State state, std::string text)
        : _state(state)
        , _text(std::move(text))
    {}

    State _state;
    std::string _text;
};
